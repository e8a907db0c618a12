/*
 * Turns one macro list of control names into compile-time constants whose type carries the kind of
 * control. Each list entry gives a kind and an identifier, and the expansion in namespace opt
 * makes one constant of it that holds the identifier as text. OptionsModel takes these constants
 * in its typed accessors, where a key converts to a QString and goes on to the lookup by name. The
 * keys hold no option values; those live in the model.
 */
#pragma once
// The typed keys of the profile options, one per control of the main window,
// in control order. The control's name is also what profiles store, so the
// identifier and the stored name are one spelling; a misspelt key does not
// compile, and a key of one kind cannot be read as another.
#include <QLatin1StringView>
#include <QString>

namespace soramine::settings {

// Serves both as the template argument that keeps the key types apart and as the value
// OptionControl holds at run time. A new kind needs a key alias ending in Key, an adding method in
// OptionsModel and a case in applyStoredValue, which refuses the stored values of a kind it has no
// case for.
enum class ControlKind { CheckBox, OptionButton, TextBox, ComboBox };

// Kind is part of the type alone; the object holds just one pointer. CheckKey and TextKey are
// unrelated types with no conversion between them, so passing opt::txtMinutes to isChecked does
// not compile.
template <ControlKind Kind>
class OptionKey {
public:
    static constexpr ControlKind kind = Kind;
    // Being consteval, it runs only in the compiler, so no key can be made from a name put
    // together at run time; such names go through the ByName methods of OptionsModel. The pointer
    // is stored, not the characters, so the text must last for the whole program, as a literal
    // does.
    consteval explicit OptionKey(const char *name) : m_name(name) {}
    // The control's name: its widget's object name and the stored key.
    QLatin1StringView name() const { return QLatin1StringView(m_name); }
    constexpr const char *c_str() const { return m_name; }
    // Implicit, because the typed methods of OptionsModel hand the key straight to their ByName
    // counterparts, as checkState does with checkStateByName. Each conversion builds a new QString
    // from the Latin-1 text.
    operator QString() const { return QString(name()); }
    // Case-sensitive, and compares without building a QString. The operands may also stand the
    // other way round, since C++20 tries them swapped.
    friend bool operator==(OptionKey key, const QString &name) { return name == key.name(); }

private:
    const char *m_name;
};

using CheckKey = OptionKey<ControlKind::CheckBox>;
using OptionButtonKey = OptionKey<ControlKind::OptionButton>;
using TextKey = OptionKey<ControlKind::TextBox>;
using ComboKey = OptionKey<ControlKind::ComboBox>;

// kind, name
#define SORAMINE_OPTION_CONTROLS(X)                                                                                    \
    X(Text, txtMinutes)                                                                                                \
    X(OptionButton, optNoSort)                                                                                         \
    X(OptionButton, optSortByFileName)                                                                                 \
    X(OptionButton, optSortRandom)                                                                                     \
    X(Check, chkSortDescending)                                                                                        \
    X(Check, chkSortFolderDepth)                                                                                       \
    X(Check, chkSortRandom)                                                                                            \
    X(Check, chkLoop)                                                                                                  \
    X(Text, txtBackColor)                                                                                              \
    X(OptionButton, optNotSave)                                                                                        \
    X(OptionButton, optOverWrite)                                                                                      \
    X(Check, chkNotConfirmSaveShiori)                                                                                  \
    X(Check, chkHideWithMouse)                                                                                         \
    X(Check, chkAlwaysOnTop)                                                                                           \
    X(Check, chkMinWhenStart)                                                                                          \
    X(Check, chkShowTaskTray)                                                                                          \
    X(Check, chkShowTitlebar)                                                                                          \
    X(Check, chkShowStatusbar)                                                                                         \
    X(Check, chkViewerKeys)                                                                                            \
    X(Check, chkPlayAnimation)                                                                                         \
    X(Check, chkFixForm)                                                                                               \
    X(Check, chkFixFormSize)                                                                                           \
    X(Check, chkFixHeightWidthRate)                                                                                    \
    X(Check, chkMaxHeight)                                                                                             \
    X(Check, chkMaxWidth)                                                                                              \
    X(Check, chkStretchImage)                                                                                          \
    X(Check, chkZoomImage)                                                                                             \
    X(Combo, cmbFixFormLocation)                                                                                       \
    X(Text, txtFixX)                                                                                                   \
    X(Text, txtFixY)                                                                                                   \
    X(Text, txtZoomImage)                                                                                              \
    X(Text, txtMaxWidth)                                                                                               \
    X(Text, txtMaxHeight)                                                                                              \
    X(Text, txtBGM)                                                                                                    \
    X(Text, txtBGM_PlayCount)                                                                                          \
    X(Text, txtBGM_StartingEntry)                                                                                      \
    X(Check, chkBGM_Enable)                                                                                            \
    X(Check, chkBGM_AutoPause)                                                                                         \
    X(Check, chkBGM_RememberLastEntry)                                                                                 \
    X(Check, chkHotKey_Ctrl)                                                                                           \
    X(Check, chkHotKey_Shift)                                                                                          \
    X(Check, chkHotKey_Alt)                                                                                            \
    X(Check, chkHotKey_Windows)                                                                                        \
    X(Combo, cmbFunction)                                                                                              \
    X(Combo, cmbFunction_Operate)                                                                                      \
    X(Text, txtFunction_Path)                                                                                          \
    X(Text, txtMp_FastForward)                                                                                         \
    X(Text, txtMp_FastReverse)                                                                                         \
    X(Check, chkMp_PlayMovie)                                                                                          \
    X(Check, chkMp_PlayRealAudio)                                                                                      \
    X(Check, chkMp_NextImmediately)                                                                                    \
    X(Check, chkMp_PlayAll)                                                                                            \
    X(Check, chkUseSusiePlugin)

namespace opt {
// X(Check, chkLoop) becomes inline constexpr CheckKey chkLoop{"chkLoop"}. The first argument is
// joined to Key to pick the alias, which is why the list writes Text and Combo rather than TextBox
// and ComboBox; the second is both identifier and text. With inline, the source files that include
// this header share one object per key.
#define SORAMINE_DECLARE_OPTION_KEY(kind, id) inline constexpr kind##Key id{#id};
// An identifier listed twice fails here as a redefinition. The list macro stays defined
// afterwards, so it can be expanded again with another X. A new entry also needs an add call in
// the OptionsModel constructor; without it the key compiles, but looking it up in the model
// throws.
SORAMINE_OPTION_CONTROLS(SORAMINE_DECLARE_OPTION_KEY)
#undef SORAMINE_DECLARE_OPTION_KEY
} // namespace opt

} // namespace soramine::settings

namespace soramine {
namespace opt = settings::opt;
}
