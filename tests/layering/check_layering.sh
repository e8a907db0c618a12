#!/usr/bin/env bash
# What each folder of src/ may include: its own headers and those of the
# folders listed for it, and Qt up to the module given. A folder not in the
# table fails, so a new folder has to say what it may use.
set -u
src=${SORAMINE_SOURCE_DIR:?}/src
status=0

# folder | Qt modules beyond QtCore | project folders it may include
table=$(cat <<'TABLE'
platform        | -                  | platform
platform/fs     | -                  | platform/fs
platform/x11    | Gui                | platform
settings        | -                  | settings platform
core            | -                  | core settings platform
lists           | -                  | lists core settings platform
bookmarks       | -                  | bookmarks lists core settings platform
input           | -                  | input core settings platform
plugins         | Gui                | plugins core settings platform
media           | Gui Widgets OpenGL | media core settings platform
ui/picture      | Gui                | ui/picture plugins core settings platform
ui/viewer       | Gui Widgets        | ui/viewer ui/picture media plugins core settings platform
ui/mainwindow   | Gui Widgets        | ui input plugins media bookmarks lists core settings platform
ui/options      | Gui Widgets        | ui input plugins media bookmarks lists core settings platform
ui/lists        | Gui Widgets        | ui input plugins media bookmarks lists core settings platform
ui/dialogs      | Gui Widgets        | ui input plugins media bookmarks lists core settings platform
app/start       | -                  | app/start lists core settings platform
app             | Gui Widgets OpenGL | app ui input plugins media bookmarks lists core settings platform
TABLE
)

# Edges that are known to point the wrong way and are to be removed.
known='ui/mainwindow/main_window.h:app/start/main_form_state.h
ui/mainwindow/main_window.h:app/start/start_routine.h'

rules() { # folder -> "qt|allowed"
  local best= line
  while IFS='|' read -r dir qt allowed; do
    dir=$(echo $dir)
    if [ "$1" = "$dir" ] || [ "${1#"$dir"/}" != "$1" ]; then
      [ ${#dir} -gt ${#best} ] && { best=$dir; line="$(echo $qt)|$(echo $allowed)"; }
    fi
  done <<<"$table"
  [ -n "$best" ] && echo "$best|$line"
}

qt_of_header() { # a Qt include -> its module
  case "$1" in
    QtWidgets/*|QWidget|QApplication|QDialog|QMainWindow|QMenu|QAction|QLabel|QPushButton|QMessageBox|QFileDialog|QColorDialog|QSystemTrayIcon|QWhatsThis|QTreeView|QListWidget|QComboBox|QCheckBox|QLineEdit|QToolBar|QStatusBar|QScrollBar|QSlider|QTabWidget|QProgressDialog|QStyle|QSpinBox|QRadioButton|QGroupBox|QToolButton|QFrame|QScrollArea|QBoxLayout|QHBoxLayout|QVBoxLayout|QGridLayout|QTextBrowser) echo Widgets ;;
    QtOpenGL/*|QOpenGL*) echo OpenGL ;;
    QtGui/*|QImage|QImageReader|QImageWriter|QImageIOHandler|QPixmap|QPainter|QColor|QScreen|QWindow|QGuiApplication|QFont|QFontMetrics|QIcon|QKeyEvent|QMouseEvent|QTransform|QCursor|QKeySequence|QDesktopServices|QAbstractNativeEventFilter) echo Gui ;;
    QtMultimedia/*) echo Multimedia ;;
    *) echo Core ;;
  esac
}

while IFS= read -r file; do
  rel=${file#"$src"/}
  folder=$(dirname "$rel")
  r=$(rules "$folder")
  if [ -z "$r" ]; then echo "$rel: folder $folder is not in the layering table"; status=1; continue; fi
  IFS='|' read -r _ qt allowed <<<"$r"
  while IFS= read -r inc; do
    case "$inc" in
      \"*/*\")
        path=${inc//\"/}
        ok=
        for a in $allowed; do
          [ "${path#"$a"/}" != "$path" ] && { ok=1; break; }
        done
        [ -z "$ok" ] && grep -qxF "$rel:$path" <<<"$known" && ok=1
        [ -z "$ok" ] && { echo "$rel: may not include $path"; status=1; } ;;
      \<*\>)
        h=${inc#<}; h=${h%>}
        mod=$(qt_of_header "$h")
        if [ "$mod" != Core ] && ! [[ " $qt " == *" $mod "* ]]; then
          echo "$rel: may not use Qt$mod ($h)"; status=1
        fi ;;
    esac
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]+[>"]).*/\1/p' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) | sort)
exit $status
