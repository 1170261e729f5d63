#include "ui/ColourSample.h"

#include "ui/Accessibility.h"
#include "ui/Colours.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"

#include <QLineEdit>

namespace {

QPalette::ColorRole Role(ColourPart part)
{
    return part == ColourPart::Font ? QPalette::Text : QPalette::Base;
}

} // namespace

QLineEdit* MakeColourSample(const QString& name, const QString& text, const QString& shows,
                            QWidget* parent)
{
    auto* sample = Named(new QLineEdit(text, parent), name);
    sample->setReadOnly(true);
    sample->setFocusPolicy(Qt::NoFocus);
    sample->setProperty(ShowsProperty, shows);
    QFont bold = sample->font();
    bold.setBold(true);
    sample->setFont(bold);
    return sample;
}

uint32_t SampleColour(const QLineEdit* sample, ColourPart part)
{
    return ToBgr(sample->palette().color(Role(part)));
}

void SetSampleColour(QLineEdit* sample, ColourPart part, uint32_t bgr)
{
    QPalette p = sample->palette();
    p.setColor(Role(part), ToQColor(bgr));
    sample->setPalette(p);
}

void SetSampleColours(QLineEdit* sample, uint32_t font, uint32_t back)
{
    SetSampleColour(sample, ColourPart::Font, font);
    SetSampleColour(sample, ColourPart::Back, back);
}

void ChooseSampleColour(UiSeams& seams, QWidget* parent, QLineEdit* sample, ColourPart part)
{
    const QColor chosen = seams.ChooseColour(parent, ToQColor(SampleColour(sample, part)));
    if (chosen.isValid()) SetSampleColour(sample, part, ToBgr(chosen));
}
