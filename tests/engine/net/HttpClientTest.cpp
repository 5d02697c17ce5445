/*
 * Runs HttpClient over real connections to servers on the local machine and checks what reaches
 * the callback. get() builds a request, sends it and drops its own reference; the transfer runs on
 * a worker, and pumpUntil steps frames until the responses have been delivered.
 * Receiver::onResponse copies each one into a Delivered, which the test reads afterwards. No
 * response is seen unless frames are run, and settings made on the client apply until TearDown
 * destroys it.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "EngineTest.h"
#include "LocalHttpServer.h"
#include "engine/base/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

struct Delivered {
    bool arrived = false;
    bool succeed = false;
    // -1 marks a code never filled in, as distinct from the 0 reported when no answer came.
    long code = -1;
    std::string body;
    std::string error;
    std::string tag;
    std::thread::id thread;
    unsigned frame = 0;
};

// Receives responses through a member function, as the game's manager does.
class Receiver : public engine::Ref {
public:
    Receiver() = default;
    void onResponse(HttpClient*, HttpResponse* response) {
        Delivered d;
        d.arrived = true;
        d.succeed = response->isSucceed();
        d.code = response->getResponseCode();
        // Copied as a range of bytes, so the body keeps its length even with a NUL in it, and
        // stays readable after the callback returns.
        d.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
        d.error = response->getErrorBuffer();
        d.tag = response->getHttpRequest()->getTag();
        d.thread = std::this_thread::get_id();
        d.frame = engine::Director::getInstance()->getTotalFrames();
        received.push_back(d);
    }
    std::vector<Delivered> received;
};

class HttpClientTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, though TearDown still runs.
        ASSERT_TRUE(server.isListening());
        client()->setTimeoutForRead(10);
        // 1048576 bytes; the row with a body over the limit sends exactly one byte more.
        client()->setMaxResponseBytes(1u << 20);
    }
    void TearDown() override {
        // Ends the client while the base fixture is still up, and discards the timeouts and size
        // limit a test set on it.
        HttpClient::destroyInstance();
        EngineTest::TearDown();
    }
    static HttpClient* client() { return HttpClient::getInstance(); }

    // Sends a GET whose response goes to `receiver`; the request's only owner is then the client.
    void get(const std::string& url, Receiver* receiver, const std::string& tag = "test",
             int readTimeout = HttpRequest::kClientTimeout,
             HttpRequest::Redirects redirects = HttpRequest::Redirects::ToWebAddresses) {
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setTag(tag);
        request->setTimeoutForRead(readTimeout);
        request->setRedirects(redirects);
        // The cast turns a pointer to Receiver's member into the general callback type. Calling it
        // is valid only on a Receiver, so target and function must be changed together.
        request->setResponseCallback(receiver, static_cast<engine::SEL_HttpResponse>(&Receiver::onResponse));
        client()->send(request);
        request->release();
    }

    // Runs frames (with a short real pause each, the worker is real) until `count` responses have
    // arrived or `seconds` have passed.
    void pumpUntil(const Receiver& receiver, size_t count, double seconds = 15) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Gives up quietly at the deadline, so callers must assert the count before they index
        // `received`.
        while (receiver.received.size() < count && std::chrono::steady_clock::now() < deadline) {
            driver.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    LocalHttpServer server;
};

}  // namespace

TEST_F(HttpClientTest, DeliversTheBodyOnTheMainThreadInALaterFrame) {
    server.respondWith(200, "WintrovaleGooglePlay,interAd,VUNGLE\n");
    // On the stack, with a first reference that is not released. The client's retain and release
    // move the count from 1 to 2 and back, so it does not reach zero, where release would try to
    // delete it.
    Receiver receiver;
    const unsigned sentInFrame = director()->getTotalFrames();
    get(server.url("/qv3trail0000"), &receiver, "Server Config Load");
    EXPECT_TRUE(receiver.received.empty());  // never from inside send
    pumpUntil(receiver, 1);
    ASSERT_EQ(receiver.received.size(), 1u);
    const Delivered& d = receiver.received[0];
    EXPECT_TRUE(d.succeed);
    EXPECT_EQ(d.code, 200);
    EXPECT_EQ(d.body, "WintrovaleGooglePlay,interAd,VUNGLE\n");
    EXPECT_EQ(d.tag, "Server Config Load");
    EXPECT_EQ(d.thread, std::this_thread::get_id());
    EXPECT_GE(d.frame, sentInFrame);
    EXPECT_EQ(server.requestPaths(), std::vector<std::string>{"/qv3trail0000"});
    EXPECT_EQ(client()->getOutstandingCount(), 0u);
}

TEST_F(HttpClientTest, HoldsTheTargetUntilTheResponseIsDeliveredThenLetsGo) {
    server.respondWith(200, "x");
    auto* receiver = new Receiver();
    get(server.url("/a"), receiver);
    // One reference is the test's and one is held for the request on its way, so a target cannot
    // vanish before its callback runs.
    EXPECT_EQ(receiver->getReferenceCount(), 2u);
    pumpUntil(*receiver, 1);
    EXPECT_EQ(receiver->received.size(), 1u);
    EXPECT_EQ(receiver->getReferenceCount(), 1u);
    receiver->release();
}

TEST_F(HttpClientTest, ResponsesArriveInTheOrderSent) {
    server.respondWith(200, "same");
    Receiver receiver;
    // All three are sent before any frame runs, so they are outstanding together; the order is
    // then checked both at the receiver and at the server.
    for (const char* tag : {"one", "two", "three"}) get(server.url(std::string("/") + tag), &receiver, tag);
    pumpUntil(receiver, 3);
    ASSERT_EQ(receiver.received.size(), 3u);
    EXPECT_EQ(receiver.received[0].tag, "one");
    EXPECT_EQ(receiver.received[1].tag, "two");
    EXPECT_EQ(receiver.received[2].tag, "three");
    EXPECT_EQ(server.requestPaths(), (std::vector<std::string>{"/one", "/two", "/three"}));
}

TEST_F(HttpClientTest, FailuresAreReportedAsFailedResponsesWithALogLine) {
    struct Row {
        const char* name;
        int status;
        std::string body;
        LocalHttpServer::Mode mode;
        long code;
    };
    // The code is whatever status arrived, even if the transfer then failed: a body cut short
    // reports 200 and still does not succeed, and 0 means no status came. Callers must therefore
    // go by success, not by the code.
    const Row rows[] = {
        {"not found", 404, "<html>gone</html>", LocalHttpServer::Mode::Answer, 404},
        {"server error", 500, "", LocalHttpServer::Mode::Answer, 500},
        {"closed before answering", 200, "", LocalHttpServer::Mode::CloseWithoutAnswer, 0},
        {"closed in the middle of the body", 200, std::string(1000, 'a'), LocalHttpServer::Mode::CloseMidBody, 200},
        {"body over the limit", 200, std::string(1u << 20, 'g') + "!", LocalHttpServer::Mode::Answer, 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server.respondWith(row.status, row.body, row.mode);
        Receiver receiver;
        // Made afresh for each row, before the request is sent, so the count below covers this
        // failure alone.
        engine::LogCapture capture;
        get(server.url("/qv3trail0000"), &receiver, "Server Config Load");
        pumpUntil(receiver, 1);
        ASSERT_EQ(receiver.received.size(), 1u);
        EXPECT_FALSE(receiver.received[0].succeed);
        EXPECT_EQ(receiver.received[0].code, row.code);
        EXPECT_FALSE(receiver.received[0].error.empty());
        EXPECT_LE(receiver.received[0].body.size(), client()->getMaxResponseBytes());
        EXPECT_EQ(capture.lineCount(), 1);
        EXPECT_TRUE(capture.contains("Server Config Load"));
    }
}

TEST_F(HttpClientTest, ABodyAtTheLimitIsWhole) {
    // The limit is inclusive: 4096 bytes against a limit of 4096 succeed whole.
    client()->setMaxResponseBytes(4096);
    server.respondWith(200, std::string(4096, 'k'));
    Receiver receiver;
    get(server.url("/"), &receiver);
    pumpUntil(receiver, 1);
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_TRUE(receiver.received[0].succeed);
    EXPECT_EQ(receiver.received[0].body.size(), 4096u);
}

TEST_F(HttpClientTest, AServerThatNeverAnswersTimesOut) {
    client()->setTimeoutForRead(1);
    server.respondWith(200, "", LocalHttpServer::Mode::NeverAnswer);
    Receiver receiver;
    const auto start = std::chrono::steady_clock::now();
    get(server.url("/qv3trail0000"), &receiver);
    pumpUntil(receiver, 1);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_FALSE(receiver.received[0].succeed);
    // Generous against the limit of one second, yet below the 15 seconds pumpUntil allows, so a
    // late timeout fails here and a missing one fails the count above.
    EXPECT_LT(waited, 10.0);
}

TEST_F(HttpClientTest, ARequestMayLiftTheWholeTransferLimitOrSetItsOwn) {
    // Twenty bytes a tenth of a second apart: two seconds, twice the client's limit.
    client()->setTimeoutForRead(1);
    struct Row {
        const char* name;
        int readTimeout;
        bool succeed;
    };
    // A request's own value takes the place of the client's: the transfer of two seconds fails
    // under 1 and passes under 30 or with no limit.
    const Row rows[] = {
        {"the client's limit", HttpRequest::kClientTimeout, false},
        {"no limit", HttpRequest::kNoTimeLimit, true},
        {"a longer limit of its own", 30, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A server of its own, as one still trickling to the row before would keep it waiting.
        LocalHttpServer slow;
        slow.respondWith(200, "abcdefghijklmnopqrst", LocalHttpServer::Mode::Trickle);
        Receiver receiver;
        get(slow.url("/slow"), &receiver, "slow", row.readTimeout);
        pumpUntil(receiver, 1);
        ASSERT_EQ(receiver.received.size(), 1u);
        EXPECT_EQ(receiver.received[0].succeed, row.succeed) << receiver.received[0].error;
        if (row.succeed) {
            EXPECT_EQ(receiver.received[0].body, "abcdefghijklmnopqrst");
        }
    }
}

TEST_F(HttpClientTest, WithoutAWholeTransferLimitASilentServerIsStillGivenUp) {
    client()->setTimeoutForRead(1);
    server.respondWith(200, "", LocalHttpServer::Mode::NeverAnswer);
    Receiver receiver;
    get(server.url("/qv3trail0000"), &receiver, "silent", HttpRequest::kNoTimeLimit);
    pumpUntil(receiver, 1, 20);
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_FALSE(receiver.received[0].succeed);
    EXPECT_FALSE(receiver.received[0].error.empty());
}

TEST_F(HttpClientTest, RedirectsKeptToTheSameOriginGoNoFurther) {
    LocalHttpServer other;
    // Distinct bodies show who answered: "elsewhere" would mean that a refused redirect had been
    // followed.
    other.respondWith(200, "elsewhere");
    server.respondWith(200, "here");
    const std::string port = std::to_string(server.port());
    struct Row {
        const char* name;
        std::string location;
        bool followed;
    };
    const Row rows[] = {
        {"another path", "/new", true},
        {"the same origin spelt in capitals", "HTTP://127.0.0.1:" + port + "/new", true},
        {"another port", other.url("/new"), false},
        {"another host", "http://localhost:" + port + "/new", false},
        {"another scheme", "https://127.0.0.1:" + port + "/new", false},
        {"not a web address", "file:///etc/passwd", false},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        // A path for each row ("/old0", "/old1" and so on) keeps an earlier row's redirect from
        // answering, and lets the last path seen by the server identify this request.
        const std::string path = "/old" + std::to_string(i);
        // Only the old path redirects; "/new" has no answer of its own and gets the general "here"
        // set above.
        server.respondTo(path, 302, "moved", "Location: " + row.location + "\r\n");
        Receiver receiver;
        engine::LogCapture capture;
        get(server.url(path), &receiver, "config", HttpRequest::kClientTimeout, HttpRequest::Redirects::ToSameOrigin);
        pumpUntil(receiver, 1);
        ASSERT_EQ(receiver.received.size(), 1u);
        const Delivered& d = receiver.received[0];
        EXPECT_EQ(d.succeed, row.followed) << d.error;
        if (row.followed) {
            EXPECT_EQ(d.body, "here");
            EXPECT_EQ(server.requestPaths().back(), "/new");
            EXPECT_EQ(capture.lineCount(), 0);
        } else {
            // The refused redirect is itself the final answer, so its status is what the caller
            // gets.
            EXPECT_EQ(d.code, 302);
            EXPECT_EQ(server.requestPaths().back(), path);
            // One line says what was refused, and names the request.
            EXPECT_EQ(capture.lineCount(), 1);
            EXPECT_TRUE(capture.contains("\"config\""));
            EXPECT_TRUE(capture.contains("redirect to another server refused"));
        }
    }
    // Checked after all rows: the other server must not even have been contacted.
    EXPECT_TRUE(other.requestPaths().empty());

    // A redirect that keeps coming back is given up.
    server.respondTo("/loop", 302, "", "Location: /loop\r\n");
    Receiver receiver;
    get(server.url("/loop"), &receiver, "config", HttpRequest::kClientTimeout, HttpRequest::Redirects::ToSameOrigin);
    pumpUntil(receiver, 1);
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_FALSE(receiver.received[0].succeed);
    EXPECT_NE(receiver.received[0].error.find("redirects"), std::string::npos) << receiver.received[0].error;
}

TEST_F(HttpClientTest, AddressesThatAreNotWebAddressesFailWithoutAConnection) {
    Receiver receiver;
    // The last two have no host to connect to, while the first two name schemes other than HTTP.
    // All four must still produce a response, so the caller is told of the failure.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "", "http://"}) get(url, &receiver);
    pumpUntil(receiver, 4);
    ASSERT_EQ(receiver.received.size(), 4u);
    for (const Delivered& d : receiver.received) {
        EXPECT_FALSE(d.succeed);
        EXPECT_EQ(d.code, 0);
    }
    EXPECT_TRUE(server.requestPaths().empty());
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToWebAddresses) {
    LocalHttpServer target;
    target.respondWith(200, "moved here");
    // The target listens on another port. The default of get(), ToWebAddresses, allows that, where
    // ToSameOrigin would refuse.
    server.respondWith(302, "", LocalHttpServer::Mode::Answer, "Location: " + target.url("/new") + "\r\n");
    Receiver receiver;
    get(server.url("/old"), &receiver);
    pumpUntil(receiver, 1);
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_TRUE(receiver.received[0].succeed);
    EXPECT_EQ(receiver.received[0].body, "moved here");
    EXPECT_EQ(target.requestPaths(), std::vector<std::string>{"/new"});

    // Replaces the server's answer for the second request. The receiver is kept, so the new
    // response is at index 1.
    server.respondWith(302, "", LocalHttpServer::Mode::Answer, "Location: file:///etc/passwd\r\n");
    get(server.url("/old"), &receiver);
    pumpUntil(receiver, 2);
    ASSERT_EQ(receiver.received.size(), 2u);
    EXPECT_FALSE(receiver.received[1].succeed);
    // An empty body shows that no file contents were passed on as the answer.
    EXPECT_TRUE(receiver.received[1].body.empty());
}

TEST_F(HttpClientTest, DestroyingTheClientAbortsATransferInFlightAndDeliversNothing) {
    // Far longer than the five seconds allowed below, so a quick return can only come from
    // aborting the transfer and not from its timeout.
    client()->setTimeoutForRead(60);
    client()->setTimeoutForConnect(240);
    EXPECT_EQ(client()->getTimeoutForConnect(), 240);
    server.respondWith(200, "", LocalHttpServer::Mode::NeverAnswer);
    auto* receiver = new Receiver();
    get(server.url("/slow"), receiver);
    // Wait until the server has the request, so the transfer is really in flight.
    for (int i = 0; i < 500 && server.requestPaths().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto start = std::chrono::steady_clock::now();
    HttpClient::destroyInstance();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    // Gives a response left over from the destroyed client some frames in which to show up.
    driver.advance(3);
    EXPECT_TRUE(receiver->received.empty());
    // The client must give back its reference to the target even though the callback was not
    // called.
    EXPECT_EQ(receiver->getReferenceCount(), 1u);
    receiver->release();
}
