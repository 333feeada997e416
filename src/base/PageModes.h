// The two numbers every layer asks of a page: its layout, fixed when the
// page is made (the window mode of the settings, or the FTP page), and the
// tab an editing page shows (`ViewMode`). Plain constants; any thread.
#pragma once

enum LayoutKind : int { kLayoutTab = 0, kLayoutVSplit = 1, kLayoutHSplit = 2, kLayoutFtp = 3 };
enum ViewModeTab : int { kViewSource = 0, kViewPreview = 1, kViewPageEdit = 2 };
