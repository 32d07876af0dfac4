#pragma once
// The window of the maker's extension programs: installed ones with Open on
// the left, the others from the online catalogue (or its cache when offline)
// as tiles with price, sale badge and Buy on the right, page by page.
#include "online/parser.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>

#include <atomic>
#include <memory>

class QListWidget;
class QSignalMapper;
class QThread;
class QTimer;

class PluginWidget : public QDialog
{
    Q_OBJECT
public:
    explicit PluginWidget(QWidget *parent = nullptr);
    ~PluginWidget() override;

    // Empty arguments take the defaults: the cache folder, the site's catalogue,
    // "test.txt" and "news1.png".
    void startCatalogue(const QString &dataFolder, const QString &baseAddress, const QString &recordFileName,
                        const QString &iconFileName);

    // The settings group that remembers which extensions were seen.
    static constexpr const char *SeenGroup = "CheckPlugins";
    static QString defaultDataFolder();

    // A sale badge's text origin for a discount text of that length.
    static QPoint badgeTextOrigin(const QString &discount);
    // Discount in per cent when it shows a badge (1 to 100), else 0.
    static int saleDiscount(const QString &discount);
    // price less discount per cent, rounded half away from zero; a price that is
    // not a number counts as 0.
    static qint64 discountedPrice(const QString &price, int discount);

    int purchaseCount() const { return buyCount; }
    int ownedCount() const { return extensionCount; }
    int pageCount() const { return pageButtonCount; }

signals:
    void onShowNewPlugin();

public slots:
    void hideNewLabel();

private slots:
    void setItemForBuyMenu(const itemModel &item);
    void setItemForExtensionsMenu(const QString &pathToExe, const QString &name);
    void setNextCurrent();
    void setBackCurrent();
    void scrollingExtensionsMenu(int indexButton);
    void startApplication(const QString &path);
    void openLink(const QString &link);
    void goToWebsite();
    void updateStateConnection(bool state);
    void updateProgressBar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Form;

    void initLook();
    void showLoadFailure();
    void checkNewExtension(const QString &name);
    void addPageButton(int index);
    void addExtensionTile(QListWidget *list, const QString &name, const QString &pathToExe);
    void addFillerTile(QListWidget *list);
    void addPurchaseTile(QListWidget *list, const QImage &icon, const QString &title, const QString &description,
                         const QString &price, const QString &order, const QString &discount, bool isNew);
    // Ends a running check or reading and waits for its thread.
    void stopWorker();

    int buyCount = 0;
    int extensionCount = 0;
    int pageButtonCount = 0;
    int progressTicks = 0;
    bool newLabelsHidden = false;
    QString dataFolder;
    QString catalogueUrl;
    QString iconFileName;
    QString recordFileName;
    // The connection check's thread, then the reading's.
    QPointer<QThread> checkThread;
    QPointer<QThread> workerThread;
    QTimer *progressTimer = nullptr;
    Form *ui = nullptr;
    QSignalMapper *pageMapper = nullptr;
    QSignalMapper *startMapper = nullptr;
    QSignalMapper *linkMapper = nullptr;
    std::shared_ptr<std::atomic<bool>> stopFlag = std::make_shared<std::atomic<bool>>(false);
};
