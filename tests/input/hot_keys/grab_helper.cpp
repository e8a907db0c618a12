// Another X client for the key-grab tests.
//   grab_helper hold KEYSYM MASK...   grabs the key sym (every key code) with
//                                     each mask, prints "ready" and waits for
//                                     stdin to close
//   grab_helper probe KEYSYM MASK     tries that grab on each key code and
//                                     prints "ok" or "busy" for each
//   grab_helper modifier KEYSYM INDEX puts the key sym's key codes on
//                                     modifier INDEX (0 Shift, 1 Lock,
//                                     2 Control, 3 Mod1 … 7 Mod5) and off
//                                     every other, as xmodmap would
// Key syms and masks are numbers (0xff61 is Print; 0x0c Control+Mod1).
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

std::vector<xcb_keycode_t> codesOf(xcb_key_symbols_t *symbols, xcb_keysym_t keysym)
{
    std::vector<xcb_keycode_t> codes;
    xcb_keycode_t *list = xcb_key_symbols_get_keycode(symbols, keysym);
    for (xcb_keycode_t *k = list; k && *k != XCB_NO_SYMBOL; ++k)
        codes.push_back(*k);
    free(list);
    return codes;
}

bool grab(xcb_connection_t *c, xcb_window_t root, xcb_keycode_t code, uint16_t mask)
{
    xcb_generic_error_t *e =
        xcb_request_check(c, xcb_grab_key_checked(c, 0, root, mask, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    free(e);
    return e == nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 3;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(c);
    const auto keysym = xcb_keysym_t(std::strtoul(argv[2], nullptr, 0));
    const std::vector<xcb_keycode_t> codes = codesOf(symbols, keysym);
    if (codes.empty())
        return 4;
    if (std::strcmp(argv[1], "hold") == 0) {
        for (int i = 3; i < argc; ++i) {
            const auto mask = uint16_t(std::strtoul(argv[i], nullptr, 0));
            for (xcb_keycode_t code : codes) {
                if (!grab(c, root, code, mask))
                    return 5;
            }
        }
        std::printf("ready\n");
        std::fflush(stdout);
        char buffer[64];
        while (std::fgets(buffer, sizeof buffer, stdin)) {
        }
    } else if (std::strcmp(argv[1], "probe") == 0) {
        const auto mask = uint16_t(std::strtoul(argv[3], nullptr, 0));
        for (xcb_keycode_t code : codes) {
            const bool ok = grab(c, root, code, mask);
            std::printf("%d %s\n", code, ok ? "ok" : "busy");
            if (ok)
                xcb_ungrab_key(c, code, root, mask);
        }
        xcb_flush(c);
    } else if (std::strcmp(argv[1], "modifier") == 0) {
        const int target = std::atoi(argv[3]);
        if (target < 0 || target > 7)
            return 2;
        xcb_get_modifier_mapping_reply_t *reply =
            xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
        if (!reply)
            return 6;
        const int per = reply->keycodes_per_modifier;
        const xcb_keycode_t *old = xcb_get_modifier_mapping_keycodes(reply);
        std::vector<std::vector<xcb_keycode_t>> map(8);
        for (int m = 0; m < 8; ++m)
            for (int i = 0; i < per; ++i) {
                const xcb_keycode_t code = old[m * per + i];
                bool ours = false;
                for (xcb_keycode_t k : codes)
                    ours = ours || k == code;
                if (code != 0 && !ours)
                    map[m].push_back(code);
            }
        free(reply);
        for (xcb_keycode_t k : codes)
            map[target].push_back(k);
        size_t width = 0;
        for (const auto &m : map)
            width = std::max(width, m.size());
        std::vector<xcb_keycode_t> flat(8 * width, 0);
        for (int m = 0; m < 8; ++m)
            for (size_t i = 0; i < map[m].size(); ++i)
                flat[m * width + i] = map[m][i];
        xcb_set_modifier_mapping_reply_t *set =
            xcb_set_modifier_mapping_reply(c, xcb_set_modifier_mapping(c, uint8_t(width), flat.data()), nullptr);
        const bool ok = set && set->status == XCB_MAPPING_STATUS_SUCCESS;
        free(set);
        if (!ok)
            return 7;
    } else {
        return 2;
    }
    xcb_key_symbols_free(symbols);
    xcb_disconnect(c);
    return 0;
}
