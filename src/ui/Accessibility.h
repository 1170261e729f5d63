#pragma once
// Screen readers: a control without a visible caption of its own gets an accessible name that
// says what it shows; every named control carries its control name as its accessible description,
// so a tester or an assistive tool tells "Edit8v" from "Edit9v" by the names the code uses.

class QObject;
class QWidget;

// What a field shows, in words ("CO, %"), when no label names it well enough.
inline constexpr char ShowsProperty[] = "shows";

// Walks the widget tree below `root` (and `root` itself). A control that has an accessible name
// already keeps it; fields take their "shows" property, else the text of the label that names them
// (QLabel::buddy) or their tooltip.
void ApplyAccessibleNames(QWidget* root);

// From now on until `owner` is destroyed: every window of the application, the main window, each
// dialog and message box, gets `ApplyAccessibleNames` whenever it is shown. No window has to
// remember it, and controls added since an earlier show are named too.
void NameControlsOfEveryWindow(QObject* owner);
