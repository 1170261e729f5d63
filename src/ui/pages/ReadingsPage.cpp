#include "ui/pages/ReadingsPage.h"

#include "station/Station.h"

#include "measure/ChannelCaptions.h"
#include "ui/Accessibility.h"
#include "ui/Colours.h"
#include "ui/Widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

ReadingsPage::ReadingsPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetReadings"), station, seams)
{
    connect(&station_, &Station::ReadingsShown, this, &ReadingsPage::ShowReadings);
    auto* layout = new QGridLayout(this);
    QFont big = font();
    big.setPointSize(34);
    big.setBold(true);
    QFont caption = font();
    caption.setPointSize(14);
    caption.setBold(true);
    // Six characters of the digits ("-99.99", "0,000") and the field's frame and margins.
    const int fieldWidth = QFontMetrics(big).horizontalAdvance(QStringLiteral("-00,000")) + 16;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        auto* name = new QLabel(QString::fromUtf8(ChannelCaptions[ch].Name), this);
        name->setFont(caption);
        auto* edit = Named(new QLineEdit(this), QStringLiteral("Edit%1v").arg(8 + ch));
        edit->setReadOnly(true);
        edit->setFont(big);
        edit->setMinimumWidth(fieldWidth);
        edit->setProperty(ShowsProperty, QString::fromUtf8(ChannelCaptions[ch].Shows));
        auto* unit = new QLabel(QString::fromUtf8(ChannelCaptions[ch].Unit), this);
        unit->setFont(caption);
        name->setBuddy(edit);
        if (ch == ChCO) LabelCOv = Named(name, QStringLiteral("LabelCOv"));
        ReadingEdits[ch] = edit;
        const int row = ch % 4, col = (ch / 4) * 3;
        layout->addWidget(name, row, col, Qt::AlignRight);
        layout->addWidget(edit, row, col + 1);
        layout->addWidget(unit, row, col + 2);
        layout->setRowStretch(row, 1);
    }
    // The fields take what the captions leave, the two halves alike.
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(4, 1);
}

void ReadingsPage::ShowReadings(const ReadingFields& texts, bool stale)
{
    ShowReadingFields(ReadingEdits, texts, stale);
}

void ReadingsPage::ShowCOCorrected(bool on)
{
    LabelCOv->setText(on ? QStringLiteral("COкор") : QStringLiteral("  CO"));
}

ReadingFields ReadingsPage::Fields() const
{
    return ReadingFieldTexts(ReadingEdits);
}

void ReadingsPage::ApplyColours(const TProgramSettings& s)
{
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const bool like = s.ReadingsLikeGraphs != 0;
        SetFieldColours(ReadingEdits[size_t(ch)],
                        ToQColor(like ? s.SeriesColour[ch] : s.ReadingsFontColour),
                        ToQColor(like ? s.ChartBackColour : s.ReadingsBackColour));
    }
    for (QLabel* label : findChildren<QLabel*>())
        SetLabelColour(label, s.LabelsFontColour);
}
