#pragma once

#include "MemberRecord.h"
#include "ScreenServices.h"
#include "StreamedBitmap.h"

#include <QDialog>

class CGdipButton;
class QComboBox;
class QLabel;

// The start page: member management, quick start for a guest, product
// management, settings and the language choice. Closing it ends the program.
// It owns the current member record and the screens it opens.
//
// Threading: GUI thread only.
class CStartPageDlg : public QDialog {
    Q_OBJECT
public:
    // The services go on to the main window.
    explicit CStartPageDlg(QWidget* parent = nullptr, ScreenServices services = {});
    ~CStartPageDlg() override;

    int languageSelection() const { return m_languageSelection; }
    // The member every report header reads: the one handed over by member
    // management, or the guest of a quick start.
    const MemberRecord& currentMember() const { return m_currentMember; }

    // Makes a record the walk-in guest: the guest name, age "25", the female sex
    // word, each cut to its field's size; every other field empty; not selected.
    static void fillGuest(MemberRecord& record);
    // Member management's history command: the visit history of that member,
    // modally over parent; true with the chosen visit stamp.
    static bool openHistory(QWidget* parent, const QString& memberName, QString& visitStamp);

    // The line reminding of an old or missing backup; hidden when none is due.
    const QLabel* backupReminder() const { return m_backupReminder; }
    // The line counting the visits waiting for the salon's server; hidden
    // when none waits (and always on the local files).
    const QLabel* visitsWaiting() const { return m_visitsWaiting; }

    static constexpr int kWidth = 1360;
    static constexpr int kHeight = 760;

public slots:
    void OnLanguageChanged(int index);
    void OnMemberManage();
    void OnGuestStart();
    void OnProductManage();
    void OnSettings();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setButtonCaptions();
    void showBackupReminder();
    void showVisitsWaiting();
    // Chooses the language file and names a missing or damaged one in a tip,
    // at once when the page is on screen, else when it is first shown (the
    // page is built hidden behind the background's wait, and a tip shown then
    // would be covered by the page).
    void useLanguageFile(int index);
    void runMainWindow(int fromHistory, const QString& visitFolder);

    ScreenServices m_services;
    QString m_languageProblem; // waiting for the page to be shown
    int m_languageSelection = 0;
    MemberRecord m_currentMember;
    StreamedBitmap m_background;
    QComboBox* m_language = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_backupReminder = nullptr;
    QLabel* m_visitsWaiting = nullptr;
    CGdipButton* m_member = nullptr;
    CGdipButton* m_guest = nullptr;
    CGdipButton* m_product = nullptr;
    CGdipButton* m_settings = nullptr;
    CGdipButton* m_close = nullptr;
};
