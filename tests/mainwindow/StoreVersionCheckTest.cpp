/*
 * Runs a real MainWindow against a small HTTP server on the loopback interface and watches whether
 * the update overlay appears. A test starts a LookupServer and passes its address to showWindow,
 * which stores it in the defaults before the window is built, then runs the event loop until a
 * request or an overlay turns up. Requests leave through LoopbackNetwork, so the https address the
 * window is given still reaches the plain server. Pages the window asks to open are collected in a
 * list, where a test can compare them.
 */
#include "ImportFixture.h"
#include "environment/Flavour.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SyncSetup.h"
#include "mainwindow/services/UpdatePrompt.h"
#include "mainwindow/services/VersionCheck.h"
#include "platform/foundation/UserDefaults.h"
#include "sync/CloudKitManager.h"
#include "ui/components/alerts/Overlays.h"

#include <QCoreApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

namespace mainwindow {
namespace {

// The store's lookup service on a loopback port: answers every request with one JSON body and keeps
// the request lines it saw.
class LookupServer {
public:
    explicit LookupServer(QByteArray body) : m_body(std::move(body))
    {
        // Port 0 lets the system pick a free port, so address() has a usable port only after this
        // call.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // Drains the queue of waiting connections; nextPendingConnection returns null when
            // none is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // The socket is also the context object, so the handler is dropped together with
                // it and cannot run on a deleted socket.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in several pieces, so the bytes are gathered per socket
                    // until the blank line that ends the headers. No request body is waited for,
                    // which is enough for a GET.
                    m_pending[socket] += socket->readAll();
                    if (!m_pending[socket].contains("\r\n\r\n"))
                        return;
                    requests.append(QString::fromLatin1(m_pending[socket].left(m_pending[socket].indexOf("\r\n"))));
                    m_pending.remove(socket);
                    // The length is counted in bytes, as m_body is a QByteArray.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                    // Closes after the written bytes have gone out, so the answer is not cut
                    // short.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    ~LookupServer() { m_server.close(); }

    // The https base address the window is given; LoopbackNetwork sends it as plain http.
    QString address() const { return QStringLiteral("https://127.0.0.1:%1/store").arg(m_server.serverPort()); }

    QStringList requests;

private:
    QTcpServer m_server;
    QByteArray m_body;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// Lookups stay https in the application; here the loopback server is reached over plain http.
class LoopbackNetwork : public QNetworkAccessManager {
protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        // The copy keeps the headers and attributes of the request; just the URL changes, and for
        // other hosts not even that.
        QNetworkRequest plain(request);
        QUrl url = request.url();
        if (url.host() == QLatin1String("127.0.0.1")) {
            url.setScheme(QStringLiteral("http"));
            plain.setUrl(url);
        }
        return QNetworkAccessManager::createRequest(op, plain, data);
    }
};

class StoreVersionCheckTest : public ManagerFixture {
public:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        m_version = QCoreApplication::applicationVersion();
        // The application version is global to the process: 2.3 makes a store answer of 2.4 newer
        // and 2.3 equal. TearDown puts the saved value back for the tests that follow.
        QCoreApplication::setApplicationVersion(QStringLiteral("2.3"));
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("version-window-test"), dir.path());
        defaults->setString(QString::fromLatin1(kStorePageAddressKey), QStringLiteral("https://store.example/pagewright"));
    }
    void TearDown() override
    {
        // The window was built on the manager of the base fixture, so it goes before that fixture
        // is torn down.
        window.reset();
        QCoreApplication::setApplicationVersion(m_version);
        ManagerFixture::TearDown();
    }

    void showWindow(const QString &lookupAddress)
    {
        // An empty address leaves the key unset, which is how a test gets a window with no lookup
        // address.
        if (!lookupAddress.isEmpty())
            defaults->setString(QString::fromLatin1(kStoreLookupAddressKey), lookupAddress);
        window = std::make_unique<MainWindow>(app::pdfFlavour(), *manager, *defaults);
        // The network and the page opener are set before show(), so a lookup begun by showing the
        // window already goes through them.
        window->setStoreNetwork(&network);
        window->setOpenUrl([this](const QUrl &page) { opened.append(page); });
        window->resize(1000, 700);
        window->show();
    }

    QWidget *updateOverlay() const { return components::findOverlay(window->centralWidget(), components::kUpdateOverlayTag); }

    LoopbackNetwork network;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<MainWindow> window;
    QList<QUrl> opened;

private:
    QString m_version;
};

TEST_F(StoreVersionCheckTest, ANewerStoreVersionAsksTheUserToUpdateWhenTheWindowAppears)
{
    LookupServer store(R"({"resultCount":1,"results":[{"version":"2.4"}]})");
    showWindow(store.address());
    ASSERT_TRUE(test::spinUntil([&] { return updateOverlay() != nullptr; }, 10000));
    // Comparing the whole list also proves that a single lookup was sent.
    EXPECT_EQ(store.requests, QStringList{QStringLiteral("GET /store/lookup?bundleId=app.inkwarden.pagewright HTTP/1.1")});
    EXPECT_TRUE(defaults->boolValue(QString::fromLatin1(kHasUpdateKey)));

    QWidget *overlay = updateOverlay();
    QStringList texts;
    for (const QLabel *label : overlay->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Please Update App"))) << texts.join(u'|').toStdString();
    QPushButton *button = overlay->findChild<QPushButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Click here to open the App Store & updates"));
    button->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://store.example/pagewright"))});
}

TEST_F(StoreVersionCheckTest, NoNewerVersionOrNoLookupAddressShowsNothing)
{
    struct Case {
        const char *name;
        QByteArray answer;
        bool addressSet;
        int requests;
    };
    // The last case offers 9.0, a newer version, so just the missing address can keep the overlay
    // away.
    const Case cases[] = {
        {"same version", R"({"results":[{"version":"2.3"}]})", true, 1},
        {"answer of another shape", R"({"results":[]})", true, 1},
        {"no lookup address", R"({"results":[{"version":"9.0"}]})", false, 0},
    };
    for (const Case &c : cases) {
        LookupServer store(c.answer);
        showWindow(c.addressSet ? store.address() : QString());
        // Waiting for the request first makes the 300 ms below count from its arrival, not from
        // the opening of the window.
        if (c.requests > 0) {
            ASSERT_TRUE(test::spinUntil([&] { return !store.requests.isEmpty(); }, 10000)) << c.name;
        }
        // An overlay that must not appear cannot be waited for, hence the fixed time. In the case
        // without an address it also gives an unwanted lookup time to arrive.
        test::spinFor(300);  // the answer is handled
        EXPECT_EQ(store.requests.size(), c.requests) << c.name;
        EXPECT_EQ(updateOverlay(), nullptr) << c.name;
        // The window goes before this round's server does, and the stored address with it;
        // otherwise the last case would still find the address of the round before.
        window.reset();
        defaults->removeObject(QString::fromLatin1(kStoreLookupAddressKey));
    }
}

// The window's sync start-up asks the same lookup once the account is known, and with a newer
// version keeps the account usable for uploads.
TEST_F(StoreVersionCheckTest, TheSyncStartUpAsksTheStoreBeforeStartingAnything)
{
    LookupServer store(R"({"results":[{"version":"3.0"}]})");
    showWindow(store.address());
    ASSERT_TRUE(test::spinUntil([&] { return store.requests.size() == 1; }, 10000));
    cloudsync::CloudKitManager &sync = window->syncSetup().manager();
    // Calling the handler directly makes the account known without any sync service. The first
    // request was the window's own, so a second one has to come from the sync start-up.
    sync.handleUserRecordID(cloud::RecordID{QStringLiteral("_user"), {}}, std::nullopt);
    ASSERT_TRUE(test::spinUntil([&] { return store.requests.size() == 2; }, 10000));
    EXPECT_TRUE(store.requests.last().contains(QLatin1String("bundleId=app.inkwarden.pagewright")));
    test::spinFor(300);
    EXPECT_TRUE(sync.cloudkitAccessible.load());
}

}  // namespace
}  // namespace mainwindow
