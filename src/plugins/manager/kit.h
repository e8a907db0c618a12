#pragma once
// The plug-in kit as the program sees it: its operations, loaded at run time
// from the kit's shared library (found like the program's own libraries).
#include "plugins/kit/spi_kit.h"

#include <QByteArray>
#include <QString>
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
};

class Kit {
public:
    // The kit named (a bare name is searched for as the program's libraries
    // are; a name with "/" is taken as it is); nothing when it cannot be
    // loaded or lacks an operation. SORAMINE_PLUGIN_KIT, when set, names the
    // kit instead of SPI_KIT_NAME.
    static std::unique_ptr<Kit> Load(const QByteArray &name = QByteArray());

    const KitFunctions &functions() const { return m_fn; }
    // The folder the kit was loaded from, ending in "/".
    QString folder() const { return m_folder; }

private:
    KitFunctions m_fn;
    QString m_folder;
};

} // namespace soramine::plugins
