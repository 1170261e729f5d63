#pragma once
// Screen readers: a control without a visible caption of its own gets an accessible name that
// says what it shows; every named control carries its name as its accessible description, so a
// reader of the handbook finds "Edit8v" again.

class QWidget;

// What a field shows, in words ("CO, %"), when no label names it well enough.
inline constexpr char ShowsProperty[] = "shows";

// Walks the widget tree below `root` (and `root` itself). A control that has an accessible name
// already keeps it; fields take their "shows" property, else the text of the label that names them
// (QLabel::buddy) or their tooltip.
void ApplyAccessibleNames(QWidget* root);
