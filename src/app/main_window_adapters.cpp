/*
 * Stands between the start and exit procedures and the main window. The window's load and close
 * call lambdas installed here, which run loadMainForm or quitProgram, and those come back through
 * the port methods, which mostly forward straight to the window. The start routine's host forwards
 * in the same way.
 */
#include "app/main_window_adapters.h"

#include "ui/mainwindow/main_window.h"

namespace soramine::app {

MainFormAdapter::MainFormAdapter(ui::MainWindow &main, MainFormServices services) : m_main(main), m_s(services)
{
    // The lambda holds this adapter and dereferences store and profiles only when the window
    // loads, so both must be set by then.
    m_main.setStartUp([this] { loadMainForm(*m_s.store, *m_s.profiles, *this); });
    m_main.setExitProcedure([this] {
        quitProgram(QuitContext{m_s.store, m_s.profiles, m_s.engine, this, m_s.viewer, m_s.prompt});
    });
}

void MainFormAdapter::quitWithoutDisplay()
{
    // The null prompt and displayLost together keep quitProgram from asking, warning, removing the
    // tray icon or closing windows; the storing steps still run.
    QuitContext context{m_s.store, m_s.profiles, m_s.engine, this, m_s.viewer, nullptr};
    context.displayLost = true;
    quitProgram(context);
}

MainFormAdapter::~MainFormAdapter()
{
    // Both callbacks captured this adapter; left in place, a later load or close would call into a
    // destroyed object.
    m_main.setStartUp(nullptr);
    m_main.setExitProcedure(nullptr);
}

void MainFormAdapter::setCaption(const QString &caption) { m_main.setCaption(caption); }
QRectF MainFormAdapter::geometryTwips() const { return m_main.geometryTwips(); }
void MainFormAdapter::moveToTwips(double left, double top) { m_main.moveToTwips(left, top); }
QRectF MainFormAdapter::screensTwips() const { return m_main.screensTwips(); }
bool MainFormAdapter::isNormalState() const { return m_main.isNormalState(); }
int MainFormAdapter::columnCount() const { return m_main.columnCount(); }
double MainFormAdapter::columnWidthTwips(int column) const { return m_main.columnWidthTwips(column); }
void MainFormAdapter::setColumnWidthTwips(int column, double twips) { m_main.setColumnWidthTwips(column, twips); }
int MainFormAdapter::tabCount() const { return m_main.tabCount(); }
int MainFormAdapter::selectedTab() const { return m_main.selectedTab(); }
void MainFormAdapter::selectTab(int tab) { m_main.selectTab(tab); }
core::LayoutFlags MainFormAdapter::layoutFlags() const { return m_main.layoutFlags(); }
void MainFormAdapter::restoreLayout(const core::LayoutFlags &flags) { m_main.restoreLayout(flags); }
void MainFormAdapter::closeAllWindows() { m_main.closeAllWindows(); }

void MainFormAdapter::createPluginManager()
{
    // Without a factory the start-up simply goes on without this step.
    if (m_createPluginManager)
        m_createPluginManager();
}

void MainFormAdapter::prepareHotKeyPage()
{
    if (m_prepareHotKeyPage)
        m_prepareHotKeyPage();
}

void MainFormAdapter::confirmSaveBookmarkOnExit() { Q_EMIT m_main.confirmSaveBookmarkOnExit(); }

bool StartHostAdapter::setSetting(const QString &name, bool onlyExist) { return m_main.setSetting(name, onlyExist); }
void StartHostAdapter::startStopCommand() { m_main.startStopCommand(); }
// With no reader handed in, the answer is the same as for a file that is no bookmark.
bool StartHostAdapter::readBookmark(const QString &path) { return m_readBookmark ? m_readBookmark(path) : false; }

} // namespace soramine::app
