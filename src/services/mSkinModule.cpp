#include "services/mSkinModule.h"

#include "runtime/NumberText.h"

namespace mSkinModule {

std::string g_CurrentCursor;
std::string g_SysMenuRestoreCaption;
std::string g_SysMenuMoveCaption;
std::string g_SysMenuSizeCaption;
std::string g_SysMenuMinimizeCaption;
std::string g_SysMenuMaximizeCaption;
std::string g_SysMenuCloseCaption;

// The lenient number rule is the runtime's; the program reads every settings, skin and
// language number through it.
std::optional<double> ReadLeadingNumber(std::string_view text) { return vb::LeadingNumber(text); }

int32_t StringToLong(std::string_view text) { return vb::LeadingWholeNumber(text); }

}  // namespace mSkinModule
