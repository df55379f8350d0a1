#pragma once

namespace About {
// Opens the About window (window 202) over the main window, or brings it forward when open.
void OpenForm_About();
// The clicks on the window's two links: the maker's and the product's web site.
void OpenCompanyLink();
void OpenProductLink();
} // namespace About
