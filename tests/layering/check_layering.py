#!/usr/bin/env python3
"""What each folder of src/ may include: its own headers and those of the
folders listed for it, and Qt up to the modules given. A folder not in the
table fails, so a new folder has to say what it may use."""
import os
import re
import sys

# folder: (Qt modules beyond QtCore, project folders it may include)
TABLE = {
    'platform':      ('',                   'platform'),
    'platform/fs':   ('',                   'platform/fs'),
    'platform/x11':  ('Gui',                'platform'),
    'settings':      ('',                   'settings platform'),
    'core':          ('',                   'core settings platform'),
    'core/commands': ('',                   'core/commands'),
    'lists':         ('',                   'lists core settings platform'),
    'bookmarks':     ('',                   'bookmarks lists core settings platform'),
    'input':         ('',                   'input core settings platform'),
    'plugins':       ('Gui',                'plugins core settings platform'),
    'media':         ('Gui Widgets OpenGL', 'media core settings platform'),
    'media/mpv_module': ('',                'media/mpv_module'),
    'ui/picture':    ('Gui',                'ui/picture plugins core settings platform'),
    'ui/viewer':     ('Gui Widgets',        'ui/viewer ui/picture media plugins core settings platform'),
    'ui':            ('Gui Widgets',        'ui input plugins media bookmarks lists core settings platform'),
    'app/start':     ('',                   'app/start lists core settings platform'),
    'app':           ('Gui Widgets OpenGL', 'app ui input plugins media bookmarks lists core settings platform'),
}
# The folders under ui/ besides picture/ and viewer/ take the row of ui/.
UI_FOLDERS = {'ui/mainwindow', 'ui/options', 'ui/lists', 'ui/dialogs'}

WIDGETS = set('''QWidget QApplication QDialog QMainWindow QMenu QMenuBar QAction QLabel QPushButton QMessageBox
QFileDialog QColorDialog QSystemTrayIcon QWhatsThis QTreeView QListWidget QComboBox QCheckBox QLineEdit QToolBar
QStatusBar QScrollBar QSlider QTabWidget QProgressDialog QStyle QSpinBox QRadioButton QGroupBox QToolButton QFrame
QScrollArea QBoxLayout QHBoxLayout QVBoxLayout QGridLayout QTextBrowser QButtonGroup QDialogButtonBox QFileSystemModel
QTreeWidget QListView QAbstractButton QSplitter QStackedWidget QInputDialog QShortcut'''.split())
GUI = set('''QImage QImageReader QImageWriter QImageIOHandler QPixmap QPainter QColor QScreen QWindow QGuiApplication
QFont QFontMetrics QIcon QKeyEvent QMouseEvent QTransform QCursor QKeySequence QDesktopServices QClipboard
QOffscreenSurface QSurfaceFormat QOpenGLContext QMovie'''.split())
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def qt_module(header):
    if header.startswith('Qt') and '/' in header:
        return header.split('/')[0][2:]
    if header.startswith('QOpenGL'):
        return 'OpenGL'
    if header in WIDGETS:
        return 'Widgets'
    if header in GUI:
        return 'Gui'
    return 'Core'


def rule_for(folder):
    if folder in UI_FOLDERS:
        folder = 'ui'
    best = None
    for name in TABLE:
        if folder == name or folder.startswith(name + '/'):
            if best is None or len(name) > len(best):
                best = name
    return best


def check(src):
    problems = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp', '.c')):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            folder = os.path.dirname(rel)
            rule = rule_for(folder)
            if rule is None:
                problems.append(f'{rel}: folder {folder} is not in the layering table')
                continue
            qt, allowed = TABLE[rule][0].split(), TABLE[rule][1].split()
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            for kind, inc in INCLUDE.findall(text):
                if kind == '"':
                    if '/' not in inc:
                        continue
                    if not any(inc.startswith(a + '/') for a in allowed):
                        problems.append(f'{rel}: may not include {inc}')
                else:
                    mod = qt_module(inc)
                    if mod != 'Core' and mod not in qt:
                        problems.append(f'{rel}: may not use Qt{mod} ({inc})')
    return problems


if __name__ == '__main__':
    src = os.path.join(os.environ.get('SORAMINE_SOURCE_DIR') or sys.argv[1], 'src')
    found = check(src)
    for p in found:
        print(p)
    sys.exit(1 if found else 0)
