/*
 * soramine-spi-winhost.exe: the plug-in host for 32-bit Windows picture plug-ins,
 * run under Wine. It speaks the native host's requests and replies (see
 * kit/host_protocol.h), framed on a byte stream: the kit writes to its
 * standard input and reads its standard output. Pictures come back as bytes
 * after the reply; the kit checks them as it checks any other.
 *
 * Windows plug-ins speak the classic interface: __stdcall entry points, texts
 * in the ANSI code page, IsSupported given the first 2 KB of the file, and
 * pictures in LocalAlloc handles.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { OpLoad = 1, OpFree, OpInfo, OpSupported, OpConfig, OpPicture };

#pragma pack(push, 4)
typedef struct {
    uint32_t op;
    uint32_t module;
    int32_t number;
    int32_t length;
    int64_t value;
} Request;

typedef struct {
    int32_t result;
    uint32_t pad;
    uint64_t infoSize;
    uint64_t bitsSize;
} Reply;
#pragma pack(pop)

typedef char RequestSize[sizeof(Request) == 24 ? 1 : -1];
typedef char ReplySize[sizeof(Reply) == 24 ? 1 : -1];

/* Kept equal to the kit's values (kit/host_protocol.h). */
#define READY_MAGIC 0x59445253u /* "SRDY" */
#define PROTOCOL_VERSION 1u
#define CRASHED_MARK 0x48535243u /* "CRSH": the plug-in crashed, the host ends */
#define NEED_MEMORY 0x4d454d31   /* the path cannot be said in the code page: send the bytes */
#define BY_SHORT_NAME 0x53484f52 /* a picture request's number: say the file by its 8.3 name */
#define MAX_TEXT (1u << 30)
#define HEAD_BYTES 2048

typedef int(__stdcall *GetPluginInfoFn)(int, char *, int);
typedef int(__stdcall *IsSupportedFn)(const char *, DWORD);
typedef int(__stdcall *GetPictureFn)(const char *, long, unsigned int, HANDLE *, HANDLE *, FARPROC, long);
typedef int(__stdcall *ConfigurationDlgFn)(HWND, int);

static HANDLE g_in;
static HANDLE g_out;
static volatile LONG g_inCall;

#define MAX_MODULES 4096
static HMODULE g_modules[MAX_MODULES];

static int ReadAll(void *data, DWORD size)
{
    char *p = data;
    while (size > 0) {
        DWORD n = 0;
        if (!ReadFile(g_in, p, size, &n, NULL) || n == 0)
            return 0;
        p += n;
        size -= n;
    }
    return 1;
}

static int WriteAll(const void *data, SIZE_T size)
{
    const char *p = data;
    while (size > 0) {
        DWORD chunk = size > (1u << 20) ? (1u << 20) : (DWORD)size, n = 0;
        if (!WriteFile(g_out, p, chunk, &n, NULL) || n == 0)
            return 0;
        p += n;
        size -= n;
    }
    return 1;
}

/* A reply, its text, and the picture's two blocks (may be NULL). */
static void Answer(const Reply *reply, const char *text, uint32_t textSize, const void *info, const void *bits)
{
    uint32_t head[2] = {sizeof *reply, textSize};
    if (!WriteAll(head, sizeof head) || !WriteAll(reply, sizeof *reply) || (textSize && !WriteAll(text, textSize))
        || (info && !WriteAll(info, (SIZE_T)reply->infoSize)) || (bits && !WriteAll(bits, (SIZE_T)reply->bitsSize)))
        ExitProcess(0); /* the kit is gone */
}

static void AnswerResult(int32_t result)
{
    Reply reply;
    memset(&reply, 0, sizeof reply);
    reply.result = result;
    Answer(&reply, NULL, 0, NULL, NULL);
}

static LONG WINAPI Crashed(EXCEPTION_POINTERS *e)
{
    (void)e;
    if (InterlockedExchange(&g_inCall, 0)) {
        Reply reply;
        memset(&reply, 0, sizeof reply);
        reply.result = 8; /* SPI_OTHER_ERROR */
        reply.pad = CRASHED_MARK;
        uint32_t head[2] = {sizeof reply, 0};
        DWORD n;
        WriteFile(g_out, head, sizeof head, &n, NULL);
        WriteFile(g_out, &reply, sizeof reply, &n, NULL);
    }
    /* What the plug-in left behind cannot be trusted: the kit starts a new host. */
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

/* UTF-8 bytes to a wide string (malloc), NULL when they are not UTF-8. */
static WCHAR *Wide(const char *text, int size)
{
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, size, NULL, 0);
    if (n <= 0 && size > 0)
        return NULL;
    WCHAR *w = malloc(((size_t)n + 1) * sizeof(WCHAR));
    if (!w)
        return NULL;
    MultiByteToWideChar(CP_UTF8, 0, text, size, w, n);
    w[n] = 0;
    return w;
}

/* A Unix path as Windows sees it: "Z:" and the path with backslashes. */
static WCHAR *WindowsPath(const char *path, int size)
{
    if (size <= 0 || path[0] != '/')
        return NULL;
    WCHAR *w = Wide(path, size);
    if (!w)
        return NULL;
    size_t n = wcslen(w);
    WCHAR *z = malloc((n + 3) * sizeof(WCHAR));
    if (!z) {
        free(w);
        return NULL;
    }
    z[0] = L'Z';
    z[1] = L':';
    for (size_t i = 0; i <= n; ++i)
        z[i + 2] = w[i] == L'/' ? L'\\' : w[i];
    free(w);
    return z;
}

/* The path in the ANSI code page (malloc); *exact is 0 when a character had no match. */
static char *Ansi(const WCHAR *w, int *exact)
{
    BOOL defaulted = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w, -1, NULL, 0, NULL, &defaulted);
    if (n <= 0)
        return NULL;
    char *a = malloc((size_t)n);
    if (!a)
        return NULL;
    defaulted = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w, -1, a, n, NULL, &defaulted);
    *exact = !defaulted;
    return a;
}

/* Whether the short name leads back to the file itself. Wine makes short
 * names from a hash of the long one, so two names in a folder may share one;
 * such a name could open another file. */
static int LeadsBack(const WCHAR *brief, const WCHAR *path)
{
    static WCHAR back[32768];
    DWORD n = GetLongPathNameW(brief, back, 32768);
    return n > 0 && n < 32768 && lstrcmpiW(back, path) == 0;
}

/* The file's 8.3 name in the ANSI code page (malloc), NULL when it has none
 * the code page can say or none that names only this file. Wine makes such
 * names for every file. */
static char *ShortAnsi(const WCHAR *path)
{
    DWORD n = GetShortPathNameW(path, NULL, 0);
    if (n == 0)
        return NULL;
    WCHAR *w = malloc((size_t)n * sizeof(WCHAR));
    if (!w)
        return NULL;
    DWORD got = GetShortPathNameW(path, w, n);
    int exact = 0;
    char *name = got > 0 && got < n && LeadsBack(w, path) ? Ansi(w, &exact) : NULL;
    free(w);
    if (name && !exact) {
        free(name);
        name = NULL;
    }
    return name;
}

/* A plug-in's text as UTF-8. Picture plug-ins come from Japanese Windows:
 * Shift_JIS (932) when the bytes are that, else the ANSI code page. */
static int Utf8(const char *text, int size, char *out, int outSize)
{
    WCHAR wide[8192];
    int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text, size, wide, 8192);
    if (n <= 0)
        n = MultiByteToWideChar(CP_ACP, 0, text, size, wide, 8192);
    if (n <= 0)
        return 0;
    return WideCharToMultiByte(CP_UTF8, 0, wide, n, out, outSize, NULL, NULL);
}

static FARPROC Symbol(uint32_t module, const char *name)
{
    if (module == 0 || module >= MAX_MODULES || !g_modules[module])
        return NULL;
    return GetProcAddress(g_modules[module], name);
}

static void Serve(const Request *request, char *text, uint32_t size)
{
    switch (request->op) {
    case OpLoad: {
        WCHAR *path = WindowsPath(text, (int)size);
        HMODULE module = NULL;
        if (path) {
            DWORD attributes = GetFileAttributesW(path);
            if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
                module = LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
            free(path);
        }
        int32_t id = 0;
        if (module) {
            /* The same file loaded again is the same module; handles name it. */
            for (int32_t i = 1; i < MAX_MODULES && !id; ++i)
                if (!g_modules[i]) {
                    g_modules[i] = module;
                    id = i;
                }
        }
        AnswerResult(id);
        return;
    }
    case OpFree:
        if (request->module > 0 && request->module < MAX_MODULES)
            g_modules[request->module] = NULL; /* stays loaded: loading it again would cost more */
        AnswerResult(0);
        return;
    case OpInfo: {
        GetPluginInfoFn fn = (GetPluginInfoFn)Symbol(request->module, "GetPluginInfo");
        static char buffer[65536], utf8[65536 * 3];
        int length = request->length > 0 && request->length < 65536 ? request->length : 65535;
        Reply reply;
        memset(&reply, 0, sizeof reply);
        int n = 0;
        if (fn) {
            memset(buffer, 0, sizeof buffer);
            InterlockedExchange(&g_inCall, 1);
            int got = fn(request->number, buffer, length);
            InterlockedExchange(&g_inCall, 0);
            if (got > 0) {
                int bytes = (int)strnlen(buffer, (size_t)length);
                n = Utf8(buffer, bytes, utf8, (int)sizeof utf8);
            }
        }
        reply.result = n;
        Answer(&reply, utf8, (uint32_t)(n > 0 ? n : 0), NULL, NULL);
        return;
    }
    case OpSupported: {
        /* The first length bytes of the text are the file's head, the rest its path. */
        IsSupportedFn fn = (IsSupportedFn)Symbol(request->module, "IsSupported");
        uint32_t headSize = request->length > 0 && (uint32_t)request->length <= size ? (uint32_t)request->length : 0;
        static char head[HEAD_BYTES + 16];
        int32_t result = 0;
        if (fn && headSize <= HEAD_BYTES) {
            memset(head, 0, sizeof head);
            memcpy(head, text, headSize);
            WCHAR *path = WindowsPath(text + headSize, (int)(size - headSize));
            int exact = 0;
            char *name = path ? Ansi(path, &exact) : NULL;
            if (name && !exact) { /* the short name, when there is one the code page can say */
                char *brief = ShortAnsi(path);
                if (brief) {
                    free(name);
                    name = brief;
                }
            }
            InterlockedExchange(&g_inCall, 1);
            result = fn(name ? name : "", (DWORD)(uintptr_t)head) != 0;
            InterlockedExchange(&g_inCall, 0);
            free(name);
            free(path);
        }
        AnswerResult(result);
        return;
    }
    case OpConfig: {
        ConfigurationDlgFn fn = (ConfigurationDlgFn)Symbol(request->module, "ConfigurationDlg");
        int32_t result = -1;
        if (fn) {
            /* The program's window is an X11 window, not one of ours. */
            InterlockedExchange(&g_inCall, 1);
            result = fn(NULL, request->number);
            InterlockedExchange(&g_inCall, 0);
        }
        AnswerResult(result);
        return;
    }
    case OpPicture: {
        GetPictureFn fn = (GetPictureFn)Symbol(request->module, "GetPicture");
        if (!fn) {
            AnswerResult(-1);
            return;
        }
        const unsigned flag = (unsigned)request->length;
        char *name = NULL;
        const char *buf = text;
        long len = (long)size;
        if ((flag & 7) == 0) {
            WCHAR *path = WindowsPath(text, (int)size);
            int exact = 0;
            if (request->number == BY_SHORT_NAME) {
                /* Asked for after the bytes in memory failed. */
                name = path ? ShortAnsi(path) : NULL;
                exact = name != NULL;
            } else {
                name = path ? Ansi(path, &exact) : NULL;
            }
            free(path);
            if (!name || !exact) {
                free(name);
                AnswerResult(request->number == BY_SHORT_NAME ? 6 /* SPI_FILE_READ_ERROR */ : NEED_MEMORY);
                return;
            }
            buf = name;
            len = (long)request->value;
        }
        HANDLE info = NULL, bits = NULL;
        InterlockedExchange(&g_inCall, 1);
        int result = fn(buf, len, flag & 7, &info, &bits, NULL, 0);
        InterlockedExchange(&g_inCall, 0);
        free(name);
        if (result != 0) {
            if (info)
                LocalFree(info);
            if (bits)
                LocalFree(bits);
            AnswerResult(result == 0 ? 8 : result);
            return;
        }
        void *infoData = info ? LocalLock(info) : NULL;
        void *bitsData = bits ? LocalLock(bits) : NULL;
        Reply reply;
        memset(&reply, 0, sizeof reply);
        if (!infoData || !bitsData) {
            reply.result = 3; /* SPI_OUT_OF_ORDER */
            infoData = bitsData = NULL;
        } else {
            /* The blocks as large as they were allocated: the kit checks the picture against them. */
            reply.infoSize = LocalSize(info);
            reply.bitsSize = LocalSize(bits);
        }
        Answer(&reply, NULL, 0, infoData, bitsData);
        if (info) {
            LocalUnlock(info);
            LocalFree(info);
        }
        if (bits) {
            LocalUnlock(bits);
            LocalFree(bits);
        }
        return;
    }
    }
    AnswerResult(8);
}

int main(void)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(Crashed);
    /* A crash that gets past the filter opens no dialog that would block the host. */
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineDbg", 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL)
        == ERROR_SUCCESS) {
        DWORD zero = 0;
        RegSetValueExW(key, L"ShowCrashDialog", 0, REG_DWORD, (const BYTE *)&zero, sizeof zero);
        RegCloseKey(key);
    }
    /* The protocol keeps the standard output to itself: what plug-ins print goes to stderr. */
    g_in = GetStdHandle(STD_INPUT_HANDLE);
    if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(), &g_out, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return 2;
    _dup2(_fileno(stderr), 1);
    SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
    _setmode(0, _O_BINARY);

    Reply ready;
    memset(&ready, 0, sizeof ready);
    ready.result = (int32_t)READY_MAGIC;
    ready.pad = PROTOCOL_VERSION;
    ready.infoSize = GetACP();
    Answer(&ready, NULL, 0, NULL, NULL);
    for (;;) {
        uint32_t head[2];
        Request request;
        if (!ReadAll(head, sizeof head) || head[0] != sizeof request || head[1] > MAX_TEXT
            || !ReadAll(&request, sizeof request))
            return 0; /* the kit is gone */
        char *text = malloc((size_t)head[1] + 1);
        if (!text || (head[1] && !ReadAll(text, head[1])))
            return 0;
        text[head[1]] = '\0';
        Serve(&request, text, head[1]);
        free(text);
    }
}
