#include "station/Station.h"

#include "journal/JournalSpill.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <iterator>

Station::Station(const QString& programDir, QObject* parent) : QObject(parent), folders_(programDir)
{
    timerInd_.setObjectName(QStringLiteral("TimerInd"));
    timerInd_.setInterval(1000);
    connect(&timerInd_, &QTimer::timeout, this, &Station::IndicationTick);

    graph_.SetSources({[this] { return GraphOptions(); },
                       [this]() -> std::optional<TReadings> {
                           if (ReadingsStale()) return std::nullopt;
                           return ReadReadings(link_.Readings(), coCorrected_);
                       },
                       [this]() -> const ExhaustReport& { return report_; }});
    graph_.SetClock([this] { return clock_ ? clock_->Now() : QDateTime::currentDateTime(); });
    // An opened graph file names the vehicle of the report.
    connect(&graph_, &GraphRecorder::VehicleRead, this, [this](const DanTexts& texts) {
        report_.VehicleNumber = texts.VehicleNumber;
        report_.Owner = texts.Owner;
    });
    data_.SetReadings([this] {
        const ExchangeState& e = link_.State();
        return RecordReadings{&link_.Readings(), e.CellPowerText, e.CellTemperatureText};
    });
}

Station::~Station()
{
    timerInd_.stop();
}

QString Station::Load()
{
    folders_.MakeWorkingFolders();
    firstStart_ =
        !QFileInfo::exists(QDir(folders_.ProgramDir).filePath(QLatin1String(SettingsFileName)));
    const SettingsLoad settings = LoadSettingsChecked(folders_.ProgramDir);
    settings_ = settings.Settings;
    norms_.FillNormDefaults();
    const StateFileContents state = LoadStateFiles(folders_.ProgramDir, norms_);
    if (state.PrinterHeaderLines) printerHeaderLines_ = *state.PrinterHeaderLines;
    if (state.Org) {
        report_.OrgLine1 = state.Org->OrgLine1;
        report_.OrgLine2 = state.Org->OrgLine2;
    }
    if (state.GasList) gasList_ = *state.GasList;
    QStringList said;
    for (const QString& text : {SettingsLoadMessage(settings), NormsLoadMessage(state)})
        if (!text.isEmpty()) said << text;
    OpenJournal();
    return said.join(QLatin1Char('\n'));
}

void Station::OpenJournal()
{
    const QString& dir = folders_.ProgramDir;
    journal_.Open(dir, ReadJournalOptions(dir));
    RecordSpilled(journal_, dir);
}

QString Station::SetJournalOptions(const JournalOptions& options)
{
    const QString& dir = folders_.ProgramDir;
    const QString error = WriteJournalOptions(dir, options);
    if (!error.isEmpty()) return error;
    journal_.Open(dir, options);
    return {};
}

Station::KeptRecords Station::KeepUnwrittenRecords()
{
    if (journal_.Unwritten() == 0) return {};
    const SpillResult kept = SpillUnwritten(journal_, folders_.ProgramDir);
    if (kept.Error.isEmpty())
        return {QStringLiteral("Записи журнала, которые не удалось записать (%1), сохранены в %2 "
                               "и будут записаны в журнал при следующем запуске.")
                    .arg(kept.Kept)
                    .arg(kept.Path),
                false};
    return {QStringLiteral("Записи журнала, которые не удалось записать (%1), потеряны: %2 не "
                           "записан: %3")
                .arg(journal_.Unwritten())
                .arg(kept.Path, kept.Error),
            true};
}

bool Station::Save(MessageSink& messages) const
{
    return SaveSettings(folders_.ProgramDir, settings_, norms_,
                        OrgLines{report_.OrgLine1, report_.OrgLine2}, orgChanged_, messages);
}

GraphSettings Station::GraphOptions() const
{
    const TProgramSettings& s = settings_;
    GraphSettings g;
    g.PointsOnScreen = s.PointsOnScreen;
    g.ShiftPercent = s.ShiftPercent;
    g.TotalPoints = s.TotalPoints;
    g.ShiftByOne = s.ShiftByOne() != 0;
    g.StopWhenFull = s.StopWhenFull != 0;
    std::copy(std::begin(s.FullScale), std::end(s.FullScale), g.FullScale.begin());
    g.TimerInterval = s.GraphInterval;
    return g;
}

namespace {

// Sets `member` and says so when the value changes.
template <typename T, typename Signal>
void Change(Station* station, T& member, T value, Signal signal)
{
    if (member == value) return;
    member = value;
    emit(station->*signal)(value);
}

} // namespace

void Station::SetReportUnsaved(bool unsaved)
{
    Change(this, reportUnsaved_, unsaved, &Station::ReportUnsavedChanged);
}

void Station::SetRepeatShown(bool shown)
{
    Change(this, repeatShown_, shown, &Station::RepeatShownChanged);
}

void Station::SetUserView(View view)
{
    Change(this, userView_, view, &Station::UserViewChanged);
}

void Station::SetCOCorrected(bool corrected)
{
    Change(this, coCorrected_, corrected, &Station::COCorrectedChanged);
}

void Station::SetDisplayHeld(bool held)
{
    Change(this, displayHeld_, held, &Station::DisplayHeldChanged);
}

void Station::SetDemonstration(bool on)
{
    Change(this, demonstration_, on, &Station::DemonstrationChanged);
}

void Station::SetModelItem(int item)
{
    Change(this, modelItem_, item, &Station::ModelItemChanged);
}

void Station::IndicationTick()
{
    try {
        const ExchangeState& e = link_.State();
        const PollMode mode = e.ExchangeMode;
        timerInd_.setInterval(std::max(1, mode == PollMode::Readings || mode == PollMode::Printer
                                              ? settings_.IndIntervalFast
                                              : settings_.IndIntervalSlow));
        const QDateTime now = clock_ ? clock_->Now() : QDateTime::currentDateTime();
        emit ClockTicked(now);

        // Alive only when answers came since the last tick.
        linkAlive_ = e.Answers != answersSeen_;
        answersSeen_ = e.Answers;
        emit LinkAliveShown(linkAlive_);

        if (mode == PollMode::Printer) {
            emit PrinterClockDue(now);
            return;
        }
        if (userView_ == View::User && !displayHeld_) {
            currentReadings_ = ReadReadings(link_.Readings(), coCorrected_);
            shownStale_ = ReadingsStale();
            emit ReadingsShown(
                ReadingTexts(currentReadings_, ChannelsReceived(link_.Readings(), coCorrected_)),
                shownStale_);
            const NormEntry& norm = norms_.Entry(settings_.NormGroup, settings_.NormRow);
            emit CaptureHintsShown(shownStale_
                                       ? CaptureHints{}
                                       : CaptureHintsFor(currentReadings_.n, norm[NormEntry::NMin],
                                                         norm[NormEntry::NRaisedMin],
                                                         norm[NormEntry::NRaisedMax]));
        }
        if (mode == PollMode::Signals) emit SignalsDue();
    } catch (const std::exception&) {
        // A tick that failed leaves the display as it was; the next one starts afresh.
    }
}
