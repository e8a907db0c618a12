#pragma once
// The plug-in kit as the program sees it: its operations, loaded at run time
// from the kit's shared library (found like the program's own libraries).
#include "plugins/kit/spi_kit.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace soramine::plugins {

struct KitFunctions {
    VBGetSplaySubsetVersionFn version = nullptr;
    VBLoadPluginFn load = nullptr;
    VBFreePluginFn free = nullptr;
    VBGetPluginInfoOrgFn info = nullptr;
    VBIsSupportedOrgFn isSupported = nullptr;
    VBConfigurationDlgOrgFn configure = nullptr;
    VBGetPictureOrgFn picture = nullptr;
    VBFreePictureMemoryFn freePicture = nullptr;
    VBPictureMemorySizeFn pictureSize = nullptr;
    VBSetCallTimeoutFn setTimeout = nullptr;
    VBSetPrepareCallbackFn setPrepareCallback = nullptr;
    VBSetWaitCallbackFn setWaitCallback = nullptr; // an older kit may lack it: no wait reports then
    // An older kit may lack these: one host for all, no word of how a call failed.
    VBSetThreadHostFn setThreadHost = nullptr;
    VBLastCallFailureFn lastCallFailure = nullptr;
    VBGetHostOutputFn hostOutput = nullptr;
};

// What the kit reports while it first prepares the host for Windows plug-ins.
enum class Preparation { Begin = SPI_PREPARE_BEGIN, Wait = SPI_PREPARE_WAIT, End = SPI_PREPARE_END };
// What the kit reports while one of its calls waits long for the plug-in.
enum class CallWait { Begin = SPI_WAIT_BEGIN, Tick = SPI_WAIT_TICK, End = SPI_WAIT_END };

class Kit {
public:
    // The kit named (a bare name is searched for as the program's libraries
    // are; a name with "/" is taken as it is); nothing when it cannot be
    // loaded or lacks an operation. SORAMINE_PLUGIN_KIT, when set, names the
    // kit instead of SPI_KIT_NAME.
    static std::unique_ptr<Kit> load(const QByteArray &name = QByteArray());

    const KitFunctions &functions() const { return m_fn; }
    // The folder the kit was loaded from, ending in "/".
    QString folder() const { return m_folder; }
    // Who hears of the first preparation of the Windows plug-ins' host: on
    // the thread of the kit call that waits for it, Begin, Wait about every
    // 100 ms, End. It must not call the kit. An empty function: nobody.
    void setPreparation(std::function<void(Preparation)> report);
    // Who hears of calls that wait long for their plug-in: on the thread of
    // the call, Begin once it has waited delayMs, Tick about every 100 ms
    // after, End as it returns (the report must not run events then). It
    // must not call the kit. An empty function: nobody. False when the kit
    // cannot report waits.
    bool setCallWaits(std::function<void(CallWait)> report, int delayMs);

    // The host this thread's calls go to (0 … SPI_HOST_SLOTS - 1).
    void setThreadHost(int slot) const;
    // How this thread's last call ended (SPI_CALL_ANSWERED, _CRASHED, _TIMED_OUT).
    int lastCallFailure() const;
    // The last bytes its host wrote to its standard output and error.
    QString hostOutput() const;

    ~Kit();

private:
    KitFunctions m_fn;
    QString m_folder;
    std::function<void(Preparation)> m_preparation;
    std::function<void(CallWait)> m_waits;
};

} // namespace soramine::plugins
