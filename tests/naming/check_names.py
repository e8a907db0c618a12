#!/usr/bin/env python3
"""Function names are lowerCamel (types and enumerators are UpperCamel), in
src/ and in the tests, benchmarks, fuzz targets and the manual's picture
program. The names that cross the plug-in boundary keep the spelling other
programs know them by, and the test frameworks' hooks theirs; they are
listed below. Prints each function declared or defined with an UpperCamel
name anywhere else and fails.

usage: check_names.py [ROOT]   (default: $SORAMINE_SOURCE_DIR)"""
import os
import re
import sys

# Exported from, or called by name across, the plug-in boundary.
PLUGIN_EXPORTS = {
    # every plug-in (plugins/spi.h)
    'GetPluginInfo', 'IsSupported', 'GetPicture', 'GetPreview', 'ConfigurationDlg',
    # the plug-in kit (plugins/kit/spi_kit.h)
    'VBGetSplaySubsetVersion', 'VBLoadPlugin', 'VBFreePlugin', 'VBGetPluginInfoOrg', 'VBIsSupportedOrg',
    'VBConfigurationDlgOrg', 'VBGetPictureOrg', 'VBFreePictureMemory', 'VBPictureMemorySize', 'VBSetCallTimeout',
    'VBSetPrepareCallback', 'VBSetWaitCallback', 'VBSetThreadHost', 'VBLastCallFailure', 'VBGetHostOutput',
}
# The plug-in manager's operations (plugins/manager/susie.h), in their slot order.
MANAGER_OPERATIONS = {
    'ProgressCallback', 'GetSplayVersion', 'GetSusiePluginFolder', 'GetPluginFileName', 'IsPlugin',
    'GetPluginAPIVersion', 'GetPluginCorrespondExtension', 'ShowAbout', 'ShowConfigurationDlg', 'GetSupportPlugin',
    'LoadPicture',
}
# What GoogleTest, Google Benchmark and libFuzzer call by these names.
TEST_HOOKS = {'SetUp', 'TearDown', 'SetUpTestSuite', 'TearDownTestSuite', 'PrintTo', 'LLVMFuzzerTestOneInput',
              'LLVMFuzzerInitialize'}
ALLOWED = PLUGIN_EXPORTS | MANAGER_OPERATIONS | TEST_HOOKS
# Files in another style as a whole: the Windows host and the Windows test
# plug-in are C against the Win32 API; pixel_watch.c declares the X11
# functions it calls.
SKIPPED_FILES = {'src/plugins/host/win_host.c', 'tests/plugins/win_test_spi.c', 'bench/compare/pixel_watch.c'}
FOLDERS = ('src', 'tests', 'bench', 'fuzz', 'help')

KEYWORDS = {
    'return', 'new', 'delete', 'throw', 'case', 'else', 'do', 'sizeof', 'alignof', 'decltype', 'typeid',
    'co_return', 'co_yield', 'co_await', 'operator', 'explicit', 'goto', 'using', 'typedef', 'noexcept',
    'and', 'or', 'not', 'emit', 'Q_EMIT', 'if', 'while', 'for', 'switch', 'catch', 'static_assert', 'requires',
}
TOKEN = re.compile(r'''
    (?P<skip>//[^\n]*|/\*.*?\*/|R"(?P<d>[^(\s]*)\(.*?\)(?P=d)"|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')
  | (?P<pre>^[ \t]*\#(?:\\\n|[^\n])*)
  | (?P<id>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<num>[0-9][0-9A-Za-z_.']*)
  | (?P<op>::|&&|->|[^\sA-Za-z0-9_])
''', re.S | re.X | re.M)
# What may stand before a constructor as before a function.
SPECIFIERS = {'inline', 'constexpr', 'consteval', 'constinit', 'static', 'virtual', 'friend', 'extern'}
# Type tags on variable and parameter names (strPath, blnSubFolder): a name says what it holds.
TYPE_TAG = re.compile(r'^(str|bln|lng|dbl|sng|dat|byt|boo)[A-Z]')
UPPER = re.compile(r'^[A-Z](?=[A-Za-z0-9_]*[a-z])')  # not an ALL_CAPS macro


def tokens(text):
    line = 1
    pos = 0
    for m in TOKEN.finditer(text):
        line += text.count('\n', pos, m.start())
        pos = m.start()
        if m.group('skip') or m.group('pre'):
            continue
        kind = 'id' if m.group('id') else 'num' if m.group('num') else 'op'
        yield kind, m.group(0), line


def declarations(text):
    """(line, name) of each function declared or defined with an UpperCamel name."""
    toks = list(tokens(text))
    found = []
    for i, (kind, word, line) in enumerate(toks):
        if kind != 'id' or not UPPER.match(word) or i + 1 >= len(toks) or toks[i + 1][1] != '(':
            continue
        # Walk back over the qualifiers: A::B::Name(
        j = i - 1
        qualifiers = []
        while j >= 1 and toks[j][1] == '::' and toks[j - 1][0] == 'id':
            qualifiers.append(toks[j - 1][1])
            j -= 2
        if qualifiers and qualifiers[0] == word:
            continue  # a constructor defined out of its class
        if j < 0:
            continue
        while j > 0 and toks[j][1] in SPECIFIERS:
            j -= 1
        before_kind, before, _ = toks[j]
        declares = (before_kind == 'id' and before not in KEYWORDS | SPECIFIERS) or before in ('*', '&', '>')
        if not declares:
            continue
        if before == '>' and not _closes_template(toks, j):
            continue
        found.append((line, word))
    return found


def _closes_template(toks, j):
    """Whether the '>' at j closes a template argument list (a type), not a comparison."""
    depth = 0
    k = j
    while k >= 0:
        t = toks[k][1]
        if t == '>':
            depth += 1
        elif t == '<':
            depth -= 1
            if depth == 0:
                return k > 0 and toks[k - 1][0] == 'id'
        elif t in (';', '{', '}', '(', ')', '=', '?'):
            return False
        k -= 1
    return False


def check(root):
    problems = []
    for top in FOLDERS:
        problems += check_folder(root, os.path.join(root, top))
    return sorted(problems)


def check_folder(root, src):
    problems = []
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if name.endswith(('.cpp', '.h', '.c')):
                problems += check_file(root, os.path.join(folder, name))
    return problems


def check_file(root, path):
    problems = []
    rel = os.path.relpath(path, root).replace(os.sep, '/')
    if rel in SKIPPED_FILES:
        return problems
    with open(path, encoding='utf-8', errors='replace') as f:
        text = f.read()
    for line, word in declarations(text):
        if word not in ALLOWED and not word.startswith('BM_'):  # a benchmark's name
            problems.append(f'{rel}:{line}: {word} is a function: name it lowerCamel')
    tagged = {}
    for kind, word, line in tokens(text):
        if kind == 'id' and TYPE_TAG.match(word):
            tagged.setdefault(word, line)
    for word, line in tagged.items():
        problems.append(f'{rel}:{line}: {word} carries a type tag: name it for what it holds')
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.environ['SORAMINE_SOURCE_DIR']
    problems = check(root)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
