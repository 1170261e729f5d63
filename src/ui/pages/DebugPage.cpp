/*
 * Shows the analyser link's frame log and its notes in a read-only text area, and lets the user
 * steer the link. The user can clear or save the log, switch logging on or off, pick the polling
 * mode, and choose the OLD or NEW mechanism. The link's `FrameLogged` and `Note` signals append
 * lines, while the buttons, list and radio group call straight into the link. `Start` resets the
 * log to its heading and applies the stored mechanism, `Store` writes the radio choice back, and
 * `SetShown` hides or shows the whole panel.
 */
#include "ui/pages/DebugPage.h"

#include "common/Text1251.h"
#include "link/FrameLog.h"
#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The save path is plain concatenation with `ProgramDir`, so the file lands inside that folder
// only if the string ends with a separator.
const QString LogFileName = QStringLiteral("content.txt");

// The object name is built from the mechanism's int value, which lets `Start` and `Store` find the
// button again with `findChild`.
QString MechanismButton(Mechanism m)
{
    return QStringLiteral("RadioGroup1_%1").arg(static_cast<int>(m));
}

} // namespace

DebugPage::DebugPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetDebug"), station, seams)
{
    // The frames the link logs, and what it has to say besides.
    connect(&station_.Link(), &AnalyserLink::FrameLogged, this, &DebugPage::LogFrame);
    connect(&station_.Link(), &AnalyserLink::Note, this, &DebugPage::AddNote);
    auto* outer = new QVBoxLayout(this);
    Panel7 = Named(new QWidget(this), QStringLiteral("Panel7"));
    auto* layout = new QHBoxLayout(Panel7);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = Named(new QPlainTextEdit(Panel7), QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setProperty(ShowsProperty, QStringLiteral("Журнал кадров"));
    // Tab stops are eight digit-widths apart.
    Memo1->setTabStopDistance(8 * Memo1->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    layout->addWidget(Memo1, 1);

    auto* column = new QWidget(Panel7);
    column->setMaximumWidth(200); // the log keeps the width: its lines are long
    auto* side = new QVBoxLayout(column);
    side->setContentsMargins(0, 0, 0, 0);
    BitBtn1 = MakeButton(QStringLiteral("BitBtn1"), QStringLiteral("Clear"), column);
    BitBtn2 = MakeButton(QStringLiteral("BitBtn2"), QStringLiteral("Save"), column);
    BitBtn3 = MakeButton(QStringLiteral("BitBtn3"), QStringLiteral("Start / Stop"), column);
    // The button's checked state is reset from the link's state after each click in
    // `BitBtn3Click`.
    BitBtn3->setCheckable(true); // pressed while frames are logged
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    for (QPushButton* b : {BitBtn3, BitBtn1, BitBtn2})
        side->addWidget(b);

    ListBox1 = Named(new QListWidget(column), QStringLiteral("ListBox1"));
    // The row order must follow `PollMode` starting at `Readings`, because `ListBox1Click` maps
    // row i to `Readings + i`.
    ListBox1->addItems({QStringLiteral("показания"), QStringLiteral("сигналы"),
                        QStringLiteral("коэффициенты"), QStringLiteral("принтер")});
    ListBox1->setProperty(ShowsProperty, QStringLiteral("Список опроса"));
    FitListToEntries(ListBox1, false);
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    side->addWidget(ListBox1);

    auto* mechanism =
        Named(new QGroupBox(QStringLiteral("Механизм"), column), QStringLiteral("RadioGroup1"));
    RadioGroup1 = mechanism;
    auto* mechanismLayout = new QVBoxLayout(mechanism);
    auto* group = new QButtonGroup(mechanism);
    for (Mechanism m : {Mechanism::Old, Mechanism::New}) {
        auto* b = Named(
            new QRadioButton(m == Mechanism::Old ? QStringLiteral("OLD") : QStringLiteral("NEW"),
                             mechanism),
            MechanismButton(m));
        // The button id is the mechanism's value, so `idClicked` hands `RadioGroup1Click` that
        // value directly.
        group->addButton(b, static_cast<int>(m));
        mechanismLayout->addWidget(b);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { RadioGroup1Click(id); });
    side->addWidget(mechanism);
    side->addStretch();
    layout->addWidget(column);
    outer->addWidget(Panel7);
}

void DebugPage::Start()
{
    Memo1->setPlainText(FrameLogHeading);
    ListBox1->setCurrentRow(0);
    // A stored 0 means OLD and any other value means NEW.
    const Mechanism m = station_.Settings().Mechanism == 0 ? Mechanism::Old : Mechanism::New;
    if (auto* b = RadioGroup1->findChild<QAbstractButton*>(MechanismButton(m))) b->setChecked(true);
    // `setChecked` does not emit `idClicked`, so the link is told the mechanism explicitly.
    RadioGroup1Click(static_cast<int>(m));
}

void DebugPage::Store(TProgramSettings& settings) const
{
    // Only OLD's state is read, and unchecked means NEW. If the button is not found, the setting
    // is left as it was.
    if (auto* b = RadioGroup1->findChild<QAbstractButton*>(MechanismButton(Mechanism::Old)))
        settings.Mechanism = b->isChecked() ? 0 : 1;
}

void DebugPage::ApplyColours(const TProgramSettings& s)
{
    constexpr int Pair = 7; // the log's pair of the analysis colours
    PaintField(Memo1, s.AnalysisColours[2 * Pair], s.AnalysisColours[2 * Pair + 1]);
}

void DebugPage::SetShown(bool on)
{
    Panel7->setVisible(on);
}

void DebugPage::RadioGroup1Click(int item)
{
    // Any id other than OLD's selects NEW.
    const Mechanism m = item == static_cast<int>(Mechanism::Old) ? Mechanism::Old : Mechanism::New;
    station_.Link().SetMechanism(m);
}

void DebugPage::ListBox1Click()
{
    // The rows are the exchange modes in their order.
    station_.Link().SetMode(
        static_cast<PollMode>(ListBox1->currentRow() + static_cast<int>(PollMode::Readings)));
}

void DebugPage::LogFrame(const QString& line)
{
    Memo1->appendPlainText(line);
}

void DebugPage::AddNote(const QString& text)
{
    Memo1->appendPlainText(text);
}

void DebugPage::BitBtn1Click()
{
    // Clearing puts the heading back rather than leaving the log empty.
    Memo1->setPlainText(FrameLogHeading);
}

void DebugPage::BitBtn2Click()
{
    const QString path = station_.Folders().ProgramDir + LogFileName;
    // The log text is split into lines on '\n'. An empty reason means the write succeeded;
    // anything else is shown in the warning.
    const QString reason =
        Text1251::WriteLinesReason(path, Memo1->toPlainText().split(QLatin1Char('\n')));
    if (!reason.isEmpty())
        seams_.Warn(this, QStringLiteral("Журнал не записан в %1: %2")
                              .arg(QDir::toNativeSeparators(path), reason));
}

void DebugPage::BitBtn3Click()
{
    // The new state is taken from the link, not the button. The button is then set to match,
    // overriding the toggle the click itself made.
    const bool on = !station_.Link().State().DebugLog;
    station_.Link().SetDebugLog(on);
    BitBtn3->setChecked(on);
}
