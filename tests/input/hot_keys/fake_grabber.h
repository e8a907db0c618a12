#pragma once
// A key grabber without a platform: it records the grabs, refuses the
// combinations "another program" holds, and presses a grabbed key by
// sending its target the hot-key message as a platform would.
#include "platform/key_grabber.h"

#include <QList>
#include <QPair>
#include <map>
#include <set>
#include <utility>

namespace soramine::fakes {

class FakeGrabber : public platform::KeyGrabber {
public:
    struct Grab {
        platform::WindowId target;
        int modifiers;
        int virtualKey;
    };
    bool grab(platform::WindowId target, int id, int modifiers, int virtualKey) override
    {
        if (virtualKey == 0 || held.count({virtualKey, modifiers}) || grabs.count(id))
            return false;
        for (const auto &[other, g] : grabs) {
            if (g.virtualKey == virtualKey && g.modifiers == modifiers)
                return false;
        }
        grabs[id] = Grab{target, modifiers, virtualKey};
        return true;
    }
    bool release(platform::WindowId, int id) override
    {
        released.append(id);
        return grabs.erase(id) > 0;
    }
    // Presses a combination; false when nothing of ours is grabbed on it.
    bool press(int virtualKey, int modifiers)
    {
        for (const auto &[id, g] : grabs) {
            if (g.virtualKey == virtualKey && g.modifiers == modifiers) {
                platform::sendWindowMessage(g.target, platform::kWmHotKey, id,
                                            platform::makeLong(modifiers, virtualKey));
                return true;
            }
        }
        return false;
    }
    std::map<int, Grab> grabs;
    std::set<std::pair<int, int>> held; // taken by another program
    QList<int> released;
};

} // namespace soramine::fakes
