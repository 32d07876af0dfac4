/*
 * Declares a dialog that loads, judges and shows its own content: the caller creates it, calls
 * start and lets the network replies drive the rest through the event loop. The later steps are
 * public too, so they can be run on lines or a picture from elsewhere. The getters expose the
 * state those steps leave behind.
 */
#pragma once
// The site's current news item: a picture with invisible link areas, shown when
// the item is active, new and meant for this program.
#include <QDialog>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QStringList>

class DrawWidget;
class QCheckBox;
class QNetworkReply;
class QPushButton;

class NewsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NewsDialog(QWidget *parent = nullptr);
    ~NewsDialog() override;

    // Requests "news2.dat", then the picture of the drawn variant.
    void start();

    static QString findLine(const QStringList &lines, const QString &key);
    static QString getValue(const QString &line);
    static QString makeLink(const QString &url, const QString &testName);
    static bool isIgnored(const QString &line);
    static QRect parseRect(const QString &value);

    bool variantB() const { return m_variantB; }
    QString testName() const { return m_testName; }
    int buttonsCount() const { return m_buttonsCount; }
    const QList<QPushButton *> &linkAreas() const { return m_areas; }
    // Null before the first setImage; a later setImage deletes the image behind an earlier answer.
    const QImage *picture() const { return m_image; }
    QCheckBox *followCheckBox() const { return m_followCheckBox; }
    QPushButton *closeButton() const { return m_closeButton; }

public slots:
    void finishedDat(QNetworkReply *replay);
    void finishedPng(QNetworkReply *replay);
    void on_closeButton_clicked();
    void openLink(const QString &url);
    void on_followCheckBox_clicked(bool checked);

public:
    void fillNews(QStringList &strings);
    void createButtons(QStringList &strings);
    void setImage(const QImage &picture);

private:
    QNetworkAccessManager m_manager;
    QMetaObject::Connection m_datConnection;
    QMetaObject::Connection m_pngConnection;
    // Owned by the dialog and freed in its destructor.
    QImage *m_image = nullptr;
    // Drawn in finishedDat; createButtons takes it back if its lines lack AB=1.
    bool m_variantB = false;
    QString m_testName;
    int m_buttonsCount = 0;
    // Feed lines kept while the picture is being fetched.
    QStringList m_strings;
    DrawWidget *m_imageWidget = nullptr;
    QCheckBox *m_followCheckBox = nullptr;
    QPushButton *m_closeButton = nullptr;
    // The dialog is the parent of these buttons and deletes them.
    QList<QPushButton *> m_areas;
};
