#pragma once
// The update check: reads the site's notice "updates2.txt", compares the
// announced version with this one and ends with a sentence, silently, or with
// the offer: the site's picture with invisible click areas over it.
#include <QDialog>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QRect>

class DrawWidget;
class QLabel;
class QNetworkReply;
class QPushButton;

class UpdateWidget2 : public QDialog
{
    Q_OBJECT
public:
    // A null rectangle stands for the primary screen's available area.
    explicit UpdateWidget2(QRect screenRect, QWidget *parent = nullptr);
    ~UpdateWidget2() override;

    // Requests the notice.
    void start();

    // This program's version as the notice compares it: "6.0".
    static QString versionText();

    QPushButton *downloadButton() const { return m_downloadButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QPushButton *exitButton() const { return m_exitButton; }
    const QList<QPushButton *> &linkAreas() const { return m_linkAreas; }
    // The offer picture, null until one decoded.
    const QImage *picture() const { return m_picture; }
    // The sentence shown, empty when none.
    QString messageText() const;
    QString downloadPage() const { return m_downloadPage; }

public slots:
    void finished(QNetworkReply *replay);
    void finishedPng(QNetworkReply *replay);
    void on_closeButton_clicked();
    void on_downloadButton_clicked();
    void on_exitButton_upd2_clicked();

private:
    bool isVariantB(const QString &version);
    static QString lineContaining(const QStringList &lines, const QString &text);
    void placeButtons(const QStringList &lines, int first);
    void setPicture(const QImage &image);
    void showMessage(const QString &text);
    QPoint centeredPos() const;
    // Ends a check that has nothing to show: a dialog already on screen closes.
    void endSilently();

    QNetworkAccessManager m_network;
    QMetaObject::Connection m_noticeConnection;
    QMetaObject::Connection m_pictureConnection;
    QRect m_screenRect;
    QString m_noticeAddress;
    QString m_pictureAddressA;
    QString m_pictureAddressB;
    QString m_downloadPage;
    QString m_campaignQuery;
    QImage *m_picture = nullptr;
    bool m_offerPending = false;
    QPushButton *m_downloadButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    DrawWidget *m_imageWidget = nullptr;
    QPushButton *m_exitButton = nullptr;
    QLabel *m_messageLabel = nullptr;
    QList<QPushButton *> m_linkAreas;
};
