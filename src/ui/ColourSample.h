#pragma once
// A colour sample: a read-only field whose text and background show a font colour and a
// background colour, and the buttons beside it that change them through the colour picker.

#include <QString>
#include <cstdint>

class QLineEdit;
class QWidget;
class UiSeams;

enum class ColourPart { Font, Back };

QLineEdit* MakeColourSample(const QString& name, const QString& text, const QString& shows,
                            QWidget* parent);
// 0x00BBGGRR, as the settings keep colours.
uint32_t SampleColour(const QLineEdit* sample, ColourPart part);
void SetSampleColour(QLineEdit* sample, ColourPart part, uint32_t bgr);
void SetSampleColours(QLineEdit* sample, uint32_t font, uint32_t back);
// The picker preset with the sample's colour; the sample takes the colour chosen, and keeps its
// own when the picker is cancelled.
void ChooseSampleColour(UiSeams& seams, QWidget* parent, QLineEdit* sample, ColourPart part);
