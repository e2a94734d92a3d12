#pragma once
// The keys that step through the main window's pages, wherever the focus is in
// it: Ctrl+Tab and Ctrl+PgDn to the next page, Ctrl+Shift+Tab and Ctrl+PgUp to
// the one before, going round at the ends.

namespace vantreo {

class MainWindow;

void AddPageKeys(MainWindow& window);

}  // namespace vantreo
