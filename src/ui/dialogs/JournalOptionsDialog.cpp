/*
 * Edits the options of the station's journal. FormShow copies the options in force into the
 * fields, and Typed reads the fields back into a JournalOptions with whitespace trimmed. Every
 * edit reruns ShowPasswordSource, so the password status follows the typing. The check button
 * opens a throwaway connection under a name of its own and removes it afterwards. OK validates the
 * input, passes changed options to the Station, emits Applied only when that succeeds, and then
 * accepts. All message boxes and file choosers go through UiSeams.
 */
#include "ui/dialogs/JournalOptionsDialog.h"

#include "journal/JournalStore.h"
#include "station/Station.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QVBoxLayout>

TJournalOptionsDlg::TJournalOptionsDlg(Station& station, UiSeams& seams, QWidget* parent)
    : QDialog(parent), station_(station), seams_(seams)
{
    setObjectName(QStringLiteral("TJournalOptionsDlg"));
    setWindowTitle(QStringLiteral("Настройки журнала"));
    auto* layout = new QVBoxLayout(this);

    // Each line edit made here reruns the password lookup on user edits. textEdited does not fire
    // for setText, so FormShow and BitBtn15JClick call ShowPasswordSource themselves.
    const auto edit = [this](const char* name, const QString& hint) {
        auto* e = Named(new QLineEdit(this), QString::fromLatin1(name));
        e->setPlaceholderText(hint);
        connect(e, &QLineEdit::textEdited, this, &TJournalOptionsDlg::ShowPasswordSource);
        return e;
    };
    auto* server =
        Named(new QGroupBox(QStringLiteral("Общий журнал станции: сервер PostgreSQL"), this),
              QStringLiteral("GroupBox11J"));
    auto* form = new QFormLayout(server);
    Edit11J = edit("Edit11J", QStringLiteral("пусто: журнал только на этом рабочем месте"));
    // The hint whole, and room for a server's full name.
    Edit11J->setMinimumWidth(Edit11J->fontMetrics().horizontalAdvance(Edit11J->placeholderText()) +
                             4 * Edit11J->fontMetrics().averageCharWidth());
    SpinEdit11J = Named(new QSpinBox(this), QStringLiteral("SpinEdit11J"));
    // setValue clamps a stored port outside 1..65535 into this range when FormShow fills the box.
    SpinEdit11J->setRange(1, 65535);
    // valueChanged also fires for setValue, so filling the port in FormShow reruns the lookup as
    // well.
    connect(SpinEdit11J, &QSpinBox::valueChanged, this, &TJournalOptionsDlg::ShowPasswordSource);
    Edit12J = edit("Edit12J", QString());
    Edit13J = edit("Edit13J", QString());
    form->addRow(QStringLiteral("Сервер:"), Edit11J);
    form->addRow(QStringLiteral("Порт:"), SpinEdit11J);
    form->addRow(QStringLiteral("База данных:"), Edit12J);
    form->addRow(QStringLiteral("Пользователь:"), Edit13J);

    // The password: named here, kept elsewhere.
    Edit14J = edit("Edit14J", QString::fromLatin1(DefaultPasswordVariable));
    Edit15J = edit("Edit15J", QDir::toNativeSeparators(DefaultPasswordFile()));
    BitBtn15J = MakeButton(QStringLiteral("BitBtn15J"), QStringLiteral("Обзор..."), this);
    // Not auto-default, so Enter in a field reaches the default OK button and not the browse
    // button.
    BitBtn15J->setAutoDefault(false);
    connect(BitBtn15J, &QPushButton::clicked, this, &TJournalOptionsDlg::BitBtn15JClick);
    auto* file = new QHBoxLayout;
    file->addWidget(Edit15J, 1);
    file->addWidget(BitBtn15J);
    form->addRow(QStringLiteral("Пароль из переменной окружения:"), Edit14J);
    form->addRow(QStringLiteral("иначе из файла паролей:"), file);
    Label11J = Named(new QLabel(this), QStringLiteral("Label11J"));
    Label11J->setWordWrap(true);
    // Plain text, so paths and server messages show exactly as they are, even with angle brackets
    // in them.
    Label11J->setTextFormat(Qt::PlainText);
    form->addRow(Label11J);
    // The form's own labels name the fields they stand beside.
    for (QWidget* field :
         std::initializer_list<QWidget*>{Edit11J, SpinEdit11J, Edit12J, Edit13J, Edit14J})
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(field))) label->setBuddy(field);
    // The file row is a layout, so its label is tied to the edit inside that layout.
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(file))) label->setBuddy(Edit15J);
    layout->addWidget(server);

    auto* workplace = new QFormLayout;
    Edit16J = edit("Edit16J", WorkplaceName({}));
    SpinEdit12J = Named(new QSpinBox(this), QStringLiteral("SpinEdit12J"));
    // The wait for the server, from 1 to 60 seconds.
    SpinEdit12J->setRange(1, 60);
    SpinEdit12J->setSuffix(QStringLiteral(" с"));
    workplace->addRow(QStringLiteral("Рабочее место:"), Edit16J);
    workplace->addRow(QStringLiteral("Ожидание ответа сервера:"), SpinEdit12J);
    for (QWidget* field : std::initializer_list<QWidget*>{Edit16J, SpinEdit12J})
        if (auto* label = qobject_cast<QLabel*>(workplace->labelForField(field)))
            label->setBuddy(field);
    layout->addLayout(workplace);

    Label12J = Named(new QLabel(this), QStringLiteral("Label12J"));
    Label12J->setWordWrap(true);
    Label12J->setTextFormat(Qt::PlainText);
    layout->addWidget(Label12J);
    layout->addStretch();

    auto* bar = new QHBoxLayout;
    BitBtn11J = MakeButton(QStringLiteral("BitBtn11J"), QStringLiteral("Проверить"), this);
    BitBtn11J->setToolTip(QStringLiteral("Подключиться к серверу с этими настройками"));
    BitBtn11J->setAutoDefault(false);
    OKBtnJ = MakeButton(QStringLiteral("OKBtnJ"), QStringLiteral("ОК"), this);
    OKBtnJ->setDefault(true);
    CancelBtnJ = MakeButton(QStringLiteral("CancelBtnJ"), QStringLiteral("Отмена"), this);
    CancelBtnJ->setAutoDefault(false);
    bar->addWidget(BitBtn11J);
    bar->addStretch();
    bar->addWidget(OKBtnJ);
    bar->addWidget(CancelBtnJ);
    layout->addLayout(bar);
    connect(BitBtn11J, &QPushButton::clicked, this, &TJournalOptionsDlg::BitBtn11JClick);
    connect(OKBtnJ, &QPushButton::clicked, this, &TJournalOptionsDlg::OKBtnJClick);
    connect(CancelBtnJ, &QPushButton::clicked, this, &TJournalOptionsDlg::CancelBtnJClick);
}

void TJournalOptionsDlg::FormShow()
{
    const JournalOptions& o = station_.Register().Options();
    Edit11J->setText(o.Host);
    SpinEdit11J->setValue(o.Port);
    Edit12J->setText(o.Database);
    Edit13J->setText(o.User);
    Edit14J->setText(o.PasswordVariable);
    Edit15J->setText(QDir::toNativeSeparators(o.PasswordFile));
    Edit16J->setText(o.Workplace);
    SpinEdit12J->setValue(o.ConnectTimeout);
    // Drops the result of a check made during an earlier showing.
    Label12J->clear();
    ShowPasswordSource();
}

JournalOptions TJournalOptionsDlg::Typed() const
{
    JournalOptions o;
    o.Host = Edit11J->text().trimmed();
    o.Port = SpinEdit11J->value();
    o.Database = Edit12J->text().trimmed();
    o.User = Edit13J->text().trimmed();
    const QString variable = Edit14J->text().trimmed();
    // An empty field falls back to the default name, so PasswordVariable is never empty.
    o.PasswordVariable =
        variable.isEmpty() ? QString::fromLatin1(DefaultPasswordVariable) : variable;
    // Kept with forward slashes and shown with native separators. On Windows, for example,
    // C:\x\pgpass.conf is stored as C:/x/pgpass.conf.
    o.PasswordFile = QDir::fromNativeSeparators(Edit15J->text().trimmed());
    o.Workplace = Edit16J->text().trimmed();
    o.ConnectTimeout = SpinEdit12J->value();
    return o;
}

void TJournalOptionsDlg::ShowPasswordSource()
{
    const JournalOptions o = Typed();
    // With no server in the typed options, no password lookup is made.
    if (!o.UsesServer()) {
        Label11J->setText(QStringLiteral("Без сервера пароль не нужен."));
        return;
    }
    const ServerPassword found = FindServerPassword(o);
    Label11J->setText(found.Password ? QStringLiteral("Пароль найден: %1").arg(found.Source)
                                     : QStringLiteral("Пароль не найден: %1").arg(found.Source));
}

QString TJournalOptionsDlg::PasswordText() const
{
    return Label11J->text();
}

QString TJournalOptionsDlg::CheckText() const
{
    return Label12J->text();
}

void TJournalOptionsDlg::BitBtn11JClick()
{
    const JournalOptions o = Typed();
    if (!o.UsesServer()) {
        Label12J->setText(
            QStringLiteral("Сервер не указан: журнал ведется на этом рабочем месте."));
        return;
    }
    // A fixed name of its own, removed below, so each check starts from a new connection.
    const QString name = QStringLiteral("zorg-journal-check");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An empty error string means the server answered.
    const QString error = OpenServerConnection(name, o, FindServerPassword(o).Password);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The override cursor is restored only after the connection is gone, pairing the set above.
    QApplication::restoreOverrideCursor();
    Label12J->setText(error.isEmpty()
                          ? QStringLiteral("Сервер %1 отвечает: база %2, пользователь %3.")
                                .arg(o.Host, o.Database, o.User)
                          : QStringLiteral("Нет связи с сервером %1: %2").arg(o.Host, error));
}

void TJournalOptionsDlg::BitBtn15JClick()
{
    const QString current = Typed().PasswordFile;
    // Opens at the typed file, or in the default file's folder when the field is empty.
    const QString path = seams_.OpenFileName(
        this, current.isEmpty() ? QFileInfo(DefaultPasswordFile()).path() : current,
        QStringLiteral("Все файлы (*)"));
    // A cancelled chooser returns an empty path and leaves the field as it was.
    if (path.isEmpty()) return;
    Edit15J->setText(QDir::toNativeSeparators(path));
    // setText emits no textEdited, so the lookup is rerun here by hand.
    ShowPasswordSource();
}

void TJournalOptionsDlg::OKBtnJClick()
{
    // interpretText commits a number still being typed in a spin box. Without it, value() could
    // still return the previous number.
    SpinEdit11J->interpretText();
    SpinEdit12J->interpretText();
    const JournalOptions o = Typed();
    // A server needs both a database and a user. The dialog stays open until they are given.
    if (o.UsesServer() && (o.Database.isEmpty() || o.User.isEmpty())) {
        seams_.Inform(this, QStringLiteral("Укажите базу данных и пользователя сервера журнала."));
        return;
    }
    // Unchanged options leave the journal as it is.
    if (o != station_.Register().Options() || !station_.Register().IsOpen()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString error = station_.SetJournalOptions(o);
        QApplication::restoreOverrideCursor();
        // On failure the dialog stays open and Applied is not emitted.
        if (!error.isEmpty()) {
            seams_.Inform(this, QStringLiteral("Настройки журнала не сохранены: ") + error);
            return;
        }
        // Emitted only after SetJournalOptions reports no error.
        emit Applied();
    }
    accept();
}

void TJournalOptionsDlg::CancelBtnJClick()
{
    reject();
}
