/*
 * Keeps one network manager, two site addresses and a stack of pages for a single dialog. A call
 * to start() leads through the manager's finished signal to finished(), which picks the page to
 * show. The accessors give a caller the current page, labels and pictures to read.
 */
#pragma once
// The classic update dialog: checking, result and new-version pages over the
// site's notice "updates.txt".
#include <QDialog>
#include <QImage>
#include <QNetworkAccessManager>

class DrawWidget;
class QLabel;
class QNetworkReply;
class QPushButton;
class QStackedWidget;

class UpdateWidget : public QDialog
{
    Q_OBJECT
public:
    // The values are stack indexes and follow the order in which buildForm adds the pages.
    enum Page { CheckingPage = 0, ResultPage = 1, NewVersionPage = 2 };
    // Name of the product picture in the locale folder.
    static constexpr const char *PictureName = "update.png";

    explicit UpdateWidget(QWidget *parent = nullptr);
    ~UpdateWidget() override;

    // Shows the checking page and requests the notice.
    void start();

    // The result can be compared with the Page values.
    int currentPage() const;
    QLabel *stateLabel() const { return m_stateLabel; }
    QLabel *resultLabel() const { return m_resultLabel; }
    QLabel *versionLabel() const { return m_versionLabel; }
    QLabel *changelogLabel() const { return m_changelogLabel; }
    QPushButton *infoButton() const { return m_infoButton; }
    const QImage &productPicture() const { return m_product; }
    const QImage &globePicture() const { return m_globe; }

public slots:
    void finished(QNetworkReply *replay);
    void on_infoButton_clicked();
    void on_laterButton_clicked();
    void on_cancelButton_clicked();
    void on_closeButton_clicked();

private:
    // Creates the widgets behind the pointers below, so it runs before they are used.
    void buildForm();

    QNetworkAccessManager m_network;
    QString m_noticeAddress;
    QString m_downloadPage;
    // The draw widgets receive the address of this image and of m_globe, hence members and not
    // locals.
    QImage m_product;
    QImage m_globe;
    // This and the pointers below refer to widgets owned by their Qt parents, so the dialog does
    // not delete them itself.
    QStackedWidget *m_stack = nullptr;
    DrawWidget *m_productWidget = nullptr;
    DrawWidget *m_resultGlobe = nullptr;
    DrawWidget *m_checkingGlobe = nullptr;
    QLabel *m_stateLabel = nullptr;
    QLabel *m_resultLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_inviteLabel = nullptr;
    QLabel *m_changelogLabel = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_infoButton = nullptr;
    QPushButton *m_laterButton = nullptr;
};
