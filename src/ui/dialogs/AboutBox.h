#pragma once
// `TAboutBox` "About": the program's name, version, the maker's contact lines and two pictures.

#include <QDialog>

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* ProductName = "ЗОРГ-ЛАЙТ";
    static constexpr const char* Version = "1.0.7.0";
    explicit TAboutBox(QWidget* parent = nullptr);
};
