/*
 * Binds the plug-in kit at run time and wraps its C functions. Loading fills a table of function
 * pointers, which the other methods call through; some entries may be null and are tested before
 * use. The two callbacks carry the wrapper's own address as their data, so it must stay at that
 * address while they are registered, and its destructor withdraws them.
 */
#include "kit.h"

#include "platform/fs/native_name.h"
#include "platform/own_library.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <algorithm>

namespace soramine::plugins {

std::unique_ptr<Kit> Kit::load(const QByteArray &name)
{
    QByteArray file = name;
    // An explicit name wins over the environment variable, which wins over the default.
    if (file.isEmpty())
        file = qgetenv("SORAMINE_PLUGIN_KIT");
    if (file.isEmpty())
        file = SPI_KIT_NAME;
    // The kit stays loaded for good.
    void *library = platform::openOwnLibrary(file);
    if (!library)
        return nullptr;
    auto kit = std::make_unique<Kit>();
    KitFunctions &f = kit->m_fn;
    const auto get = [library](auto &slot, const char *symbol) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, symbol));
        return slot != nullptr;
    };
    // These functions are required. Returning here destroys the new Kit, whose callbacks are still
    // empty, so its destructor calls nothing through the table. The four looked up afterwards are
    // optional and stay null when absent.
    if (!get(f.version, "VBGetSplaySubsetVersion") || !get(f.load, "VBLoadPlugin") || !get(f.free, "VBFreePlugin")
        || !get(f.info, "VBGetPluginInfoOrg") || !get(f.isSupported, "VBIsSupportedOrg")
        || !get(f.configure, "VBConfigurationDlgOrg") || !get(f.picture, "VBGetPictureOrg")
        || !get(f.freePicture, "VBFreePictureMemory") || !get(f.pictureSize, "VBPictureMemorySize")
        || !get(f.setTimeout, "VBSetCallTimeout") || !get(f.setPrepareCallback, "VBSetPrepareCallback"))
        return nullptr;
    get(f.setWaitCallback, "VBSetWaitCallback");
    get(f.setThreadHost, "VBSetThreadHost");
    get(f.lastCallFailure, "VBLastCallFailure");
    get(f.hostOutput, "VBGetHostOutput");
    // Asks the loader which file the kit's code really came from, since the name used to open it
    // may have had no folder.
    Dl_info where{};
    if (dladdr(reinterpret_cast<void *>(f.version), &where) && where.dli_fname)
        kit->m_folder = QFileInfo(platform::decodeName(QByteArray(where.dli_fname))).absolutePath() + QLatin1Char('/');
    return kit;
}

void Kit::setThreadHost(int slot) const
{
    if (m_fn.setThreadHost)
        m_fn.setThreadHost(slot);
}

// A kit that cannot tell counts as having answered.
int Kit::lastCallFailure() const { return m_fn.lastCallFailure ? m_fn.lastCallFailure() : SPI_CALL_ANSWERED; }

QString Kit::hostOutput() const
{
    if (!m_fn.hostOutput)
        return QString();
    // Room for the 4096 bytes the kit keeps at most, plus the closing NUL.
    QByteArray buffer(4097, '\0');
    const int n = m_fn.hostOutput(buffer.data(), int32_t(buffer.size()));
    return QString::fromUtf8(buffer.constData(), std::max(0, n));
}

Kit::~Kit()
{
    // The kit library outlives this object, so a callback left registered would be called with a
    // dangling address.
    if (m_preparation)
        m_fn.setPrepareCallback(nullptr, 0);
    if (m_waits)
        m_fn.setWaitCallback(nullptr, 0, 0);
}

void Kit::setPreparation(std::function<void(Preparation)> report)
{
    // Stored before registering, so the callback finds the new function. The state number is cast
    // unchanged: Preparation must keep the values of SPI_PREPARE_BEGIN to SPI_PREPARE_END.
    m_preparation = std::move(report);
    if (!m_preparation) {
        m_fn.setPrepareCallback(nullptr, 0);
        return;
    }
    m_fn.setPrepareCallback(
        [](int32_t state, intptr_t data) {
            // The data is this kit's address (below).
            // NOLINTNEXTLINE(performance-no-int-to-ptr)
            const Kit *kit = reinterpret_cast<const Kit *>(data);
            if (kit->m_preparation)
                kit->m_preparation(static_cast<Preparation>(state));
        },
        reinterpret_cast<intptr_t>(this));
}

bool Kit::setCallWaits(std::function<void(CallWait)> report, int delayMs)
{
    // False tells the caller that this kit cannot report waits; nothing is stored then, so the
    // destructor does not call the null pointer.
    if (!m_fn.setWaitCallback)
        return false;
    m_waits = std::move(report);
    if (!m_waits) {
        m_fn.setWaitCallback(nullptr, 0, 0);
        return true;
    }
    m_fn.setWaitCallback(
        [](int32_t state, intptr_t data) {
            // The data is this kit's address (below).
            // NOLINTNEXTLINE(performance-no-int-to-ptr)
            const Kit *kit = reinterpret_cast<const Kit *>(data);
            if (kit->m_waits)
                kit->m_waits(static_cast<CallWait>(state));
        },
        delayMs, reinterpret_cast<intptr_t>(this));
    return true;
}

} // namespace soramine::plugins
