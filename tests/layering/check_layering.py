#!/usr/bin/env python3
"""What each folder of src/ may include: its own headers and those of the
folders (or single headers) listed for it, and Qt up to the modules given.
A folder not in the table fails, so a new folder has to say what it may use;
so does a Qt header whose module the check does not know."""
import os
import re
import sys

# folder: (Qt modules beyond QtCore, project folders or headers it may include)
# A folder's own files are always allowed. An entry that ends in ".h" allows
# that one header of another folder.
TABLE = {
    'platform':      ('',                   'platform'),
    'platform/fs':   ('',                   'platform/fs'),
    'platform/x11':  ('Gui',                'platform'),
    'platform/portal': ('DBus',             'platform'),
    'settings':      ('',                   'settings platform'),
    'core':          ('',                   'core settings platform'),
    'core/commands': ('',                   'core/commands'),
    'lists':         ('',                   'lists core settings platform'),
    'bookmarks':     ('',                   'bookmarks lists core settings platform'),
    'input':         ('',                   'input core settings platform'),
    'plugins':       ('Gui',                'plugins core settings platform'),
    'media':         ('Gui Widgets OpenGL', 'media core settings platform'),
    'media/mpv_module': ('',                'media/mpv_module'),
    # One row per folder of ui/. The shared folders (dialogs, common, widgets)
    # include no window; the windows include them and nothing sideways.
    'ui/picture':    ('Gui',                'plugins core settings platform'),
    'ui/viewer':     ('Gui Widgets',        'ui/picture media plugins core settings platform'),
    # The dialogs, the multi-select file chooser among them.
    'ui/dialogs':    ('Gui Widgets',        'input bookmarks lists core settings platform'),
    # The help texts and icons that several windows share.
    'ui/common':     ('Gui',                'settings'),
    # The list-box moves that several windows share.
    'ui/widgets':    ('Gui Widgets',        ''),
    # The main window holds the settings pages and opens the bookmark dialogs.
    'ui/mainwindow': ('Gui Widgets',        'ui/common ui/options ui/dialogs input media bookmarks core settings platform'),
    # The pages and the list windows use the shared pieces below them and
    # nothing of each other or of the main window: app/ puts them together.
    'ui/options':    ('Gui Widgets',        'ui/common ui/dialogs ui/widgets input plugins core settings platform'),
    'ui/lists':      ('Gui Widgets',        'ui/common ui/dialogs ui/widgets lists core settings platform'),
    'app/start':     ('',                   'app/start lists core settings platform'),
    'app':           ('Gui Widgets OpenGL', 'app ui input plugins media bookmarks lists core settings platform'),
}

# The Qt headers the sources use, by module. A Qt header in none of these
# fails the check: its module has to be looked up and the header added, so
# a Widgets header is never taken for a QtCore one.
CORE = set('''QAbstractListModel QAbstractNativeEventFilter QBuffer QByteArray QByteArrayView QCollator QCollatorSortKey
QCoreApplication QDateTime QDir QElapsedTimer QEvent QFile QFileInfo QHash QLatin1StringView QLibraryInfo QList QLocale
QLockFile QMargins QMetaObject QMimeData QMutex QObject QPair QPointF QPointer QProcess QProcessEnvironment
QRandomGenerator QRect QRectF QRegularExpression QSaveFile QScopeGuard QSet QSignalBlocker QSize QSizeF
QSocketNotifier QStandardPaths QStorageInfo QString QStringDecoder QStringList QStringView QThread QThreadPool QTime
QTimer QTranslator QUrl QVarLengthArray QVariant QtGlobal QDebug QMap QTemporaryDir QTemporaryFile QTextStream
QIODevice QCommandLineParser QSettings QJsonDocument QJsonObject QJsonArray QCryptographicHash QSharedMemory
QMetaType QLoggingCategory QDeadlineTimer QWaitCondition QSemaphore QReadWriteLock QFuture QPromise QEventLoop
QBasicTimer QDirIterator QFileDevice QTimeZone QDate QPoint QLine QLineF QChar QByteArrayList QSharedPointer
QScopedPointer QVector QStack QQueue QMultiHash QCache QRegularExpressionMatch QStringConverter QStringEncoder
QStringTokenizer QUuid QMutexLocker QAtomicInt QEasingCurve QPropertyAnimation QVariantAnimation QItemSelectionModel
QAbstractItemModel QModelIndex QSortFilterProxyModel QStringListModel QSocketDescriptor QSystemSemaphore QKeyCombination
Qt QFlags QtMath QtNumeric QtAlgorithms QMetaEnum QVariantMap'''.split())
GUI = set('''QAction QCloseEvent QColor QCursor QDesktopServices QDragEnterEvent QDropEvent QFileSystemModel QFocusEvent
QGuiApplication QIcon QIconEngine QImage QImageIOHandler QImageReader QImageWriter QKeyEvent QKeySequence QMouseEvent
QOffscreenSurface QOpenGLContext QOpenGLFunctions QPainter QPainterPath QPixmap QResizeEvent QScreen QShortcut
QTransform QWhatsThisClickedEvent QWindow QFont QFontMetrics QClipboard QSurfaceFormat QMovie QWheelEvent QPaintEvent
QShowEvent QHideEvent QMoveEvent QContextMenuEvent QDragMoveEvent QDragLeaveEvent QEnterEvent QPalette QPen QBrush
QRegion QPolygon QPolygonF QImageIOPlugin QColorSpace QDrag QStandardItemModel QStandardItem QValidator
QIntValidator QDoubleValidator QRegularExpressionValidator QTextDocument QActionGroup QPaintDevice QBitmap
QOpenGLExtraFunctions QStatusTipEvent QHelpEvent'''.split())
WIDGETS = set('''QAbstractItemView QApplication QButtonGroup QCheckBox QColorDialog QComboBox QDialog QDialogButtonBox
QFileDialog QFormLayout QGridLayout QGroupBox QHBoxLayout QHeaderView QInputDialog QLabel QLayout QLineEdit QListView
QListWidget QMainWindow QMenu QMenuBar QMessageBox QProgressDialog QPushButton QRadioButton QScrollBar QSlider
QStatusBar QStyle QStyleOptionHeader QStyledItemDelegate QSystemTrayIcon QTabBar QTabWidget QToolBar QToolButton
QTreeView QTreeWidget QVBoxLayout QWhatsThis QWidget QFrame QScrollArea QBoxLayout QTextBrowser QSpinBox
QDoubleSpinBox QSplitter QStackedWidget QAbstractButton QAbstractScrollArea QAbstractSlider QAbstractSpinBox
QProgressBar QSizePolicy QSpacerItem QStylePainter QStyleOption QTableView QTableWidget QTreeWidgetItem
QListWidgetItem QPlainTextEdit QTextEdit QWidgetAction QRubberBand QSizeGrip QToolTip QCompleter QStylePainter
QGraphicsView QGraphicsScene QItemDelegate QProxyStyle QCommonStyle QAbstractItemDelegate QStyleFactory'''.split())
OPENGL = set('''QOpenGLFramebufferObject QOpenGLShaderProgram QOpenGLBuffer QOpenGLTexture QOpenGLVertexArrayObject
QOpenGLPaintDevice QOpenGLWindow QOpenGLDebugLogger'''.split())
DBUS = set('''QDBusArgument QDBusConnection QDBusConnectionInterface QDBusMessage QDBusMetaType QDBusObjectPath
QDBusVariant QDBusVirtualObject QDBusError QDBusReply QDBusPendingCall QDBusPendingReply QDBusPendingCallWatcher
QDBusInterface QDBusAbstractAdaptor QDBusContext QDBusServiceWatcher'''.split())
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def qt_module(header):
    """The Qt module of a header, or None when the check does not know it."""
    if header.startswith('Qt') and '/' in header:
        return header.split('/')[0][2:]
    for module, headers in (('Core', CORE), ('Gui', GUI), ('Widgets', WIDGETS), ('OpenGL', OPENGL), ('DBus', DBUS)):
        if header in headers:
            return module
    return None


def is_qt(header):
    return re.match(r'Q[A-Za-z0-9_]+$', header) is not None or re.match(r'Qt[A-Za-z]+/', header) is not None


def may_include(inc, own, allowed):
    if inc.startswith(own + '/'):
        return True
    return any(inc == a if a.endswith('.h') else inc.startswith(a + '/') for a in allowed)


def rule_for(folder):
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
            own = folder if folder == rule else rule
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            for kind, inc in INCLUDE.findall(text):
                if kind == '"':
                    if '/' not in inc:
                        continue
                    if not may_include(inc, own, allowed):
                        problems.append(f'{rel}: may not include {inc}')
                elif is_qt(inc):
                    mod = qt_module(inc)
                    if mod is None:
                        problems.append(f'{rel}: {inc} is a Qt header of no known module (add it to its list)')
                    elif mod != 'Core' and mod not in qt:
                        problems.append(f'{rel}: may not use Qt{mod} ({inc})')
    return problems


if __name__ == '__main__':
    src = os.path.join(os.environ.get('SORAMINE_SOURCE_DIR') or sys.argv[1], 'src')
    found = check(src)
    for p in found:
        print(p)
    sys.exit(1 if found else 0)
