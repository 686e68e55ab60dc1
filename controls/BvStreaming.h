// Registration of the styled controls with the component stream, so that stored forms create
// them by class name.
#pragma once

namespace controls {

// Makes TBvPanel, TBvButton, TBvBitBtn, TBvFrameController and TBvRegIniFile creatable by a
// component stream; calling it again does nothing.
void RegisterControlClasses();

} // namespace controls
