/*
 * Declares a news dialog that fetches its picture first and its text second, then shows itself if
 * the text calls for it. The caller runs start and keeps the dialog alive while the event loop
 * delivers the replies. fillNews and setImage can also be called directly with content from
 * elsewhere.
 */
#pragma once
// The classic news item: a title band, a picture beside the text, and a
// "Read more..." button that opens the item's article.
#include <QDialog>
#include <QImage>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QStringList>

class AlterColorButton;
class DrawWidget;
class QCheckBox;
class QLabel;
class QNetworkReply;
class QPushButton;

class NewsDialogClassic : public QDialog
{
    Q_OBJECT
public:
    explicit NewsDialogClassic(QWidget *parent = nullptr);
    ~NewsDialogClassic() override;

    // Requests "news.png", then "news.dat".
    void start();

    static QString findLine(const QStringList &lines, const QString &key);
    static QString getValue(const QString &line);

    void fillNews(const QStringList &lines);
    void setImage(const QImage &picture);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *textLabel() const { return m_textLabel; }
    DrawWidget *imageWidget() const { return m_imageWidget; }
    AlterColorButton *infoButton() const { return m_infoButton; }
    QCheckBox *followCheckBox() const { return m_followCheckBox; }
    // Null until setImage has run; the next setImage deletes the image behind this pointer.
    const QImage *picture() const { return m_image; }

public slots:
    void finishedDat(QNetworkReply *replay);
    void finishedPng(QNetworkReply *replay);
    void on_followCheckBox_clicked(bool checked);
    void on_infoButton_clicked();
    void on_closeButton_clicked();

private:
    // Runs first in the constructor, since the fonts and styles set there need the widgets.
    void buildForm();

    QNetworkAccessManager m_manager;
    // Each connection serves a single reply and is dropped by its handler.
    QMetaObject::Connection m_datConnection;
    QMetaObject::Connection m_pngConnection;
    // Owned copy, scaled to the picture column.
    QImage *m_image = nullptr;
    QWidget *m_titleBand = nullptr;
    QLabel *m_titleLabel = nullptr;
    DrawWidget *m_imageWidget = nullptr;
    QLabel *m_textLabel = nullptr;
    QCheckBox *m_followCheckBox = nullptr;
    AlterColorButton *m_infoButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
