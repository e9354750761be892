#pragma once
// One thread that runs libcurl transfers so the frame loop never waits on the network. A finished
// transfer is handed back through the hand-off queue (handoff.h) and its finished() runs on the
// main thread. Used by the feedback mail; HTTP requests use the same worker.
#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/handoff.h"

namespace qb {

// Sets up libcurl (and the TLS library under it) once per process. The run context does it before
// it makes its parts: the TLS library's own exit handler then runs after them, so a worker closing
// its connections at exit still has it.
void initNetworking();

// A transfer: an easy handle with whatever buffers it reads from or writes to. The worker owns it
// from NetWorker::start() on.
class NetTransfer {
  public:
    NetTransfer();
    virtual ~NetTransfer();
    NetTransfer(const NetTransfer&) = delete;
    NetTransfer& operator=(const NetTransfer&) = delete;

    CURL* easy() const { return easy_; }
    // Main thread, once the transfer ended: code is CURLE_OK on success, else error holds
    // libcurl's message for it.
    virtual void finished(CURLcode code, const std::string& error) = 0;

  private:
    friend class NetWorker;
    static int socketMade(void* self, curl_socket_t socket, curlsocktype purpose);
    static int socketClosed(void* self, curl_socket_t socket);

    CURL* easy_;
    std::vector<curl_socket_t> sockets_;  // every socket opened for it, to cut them on stop
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

class NetWorker {
  public:
    explicit NetWorker(HandOffQueue& queue = mainThreadQueue());
    // Stops at once: transfers still running are abandoned without a finished() call (nobody is
    // left to hear of them), so quitting never waits on a slow server.
    ~NetWorker();
    NetWorker(const NetWorker&) = delete;
    NetWorker& operator=(const NetWorker&) = delete;

    // Any thread; the transfer starts on the worker right away.
    void start(std::unique_ptr<NetTransfer> transfer);
    HandOffQueue& queue() { return queue_; }
    // Transfers started whose finished() has not run yet.
    std::size_t unfinished() const { return *unfinished_; }

  private:
    void run();

    HandOffQueue& queue_;
    CURLM* multi_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<NetTransfer>> incoming_;
    bool stopping_ = false;
    std::shared_ptr<std::atomic<std::size_t>> unfinished_;
    std::thread thread_;
};

// The game's one worker, started on first use and stopped when the program ends.
NetWorker& netWorker();

}  // namespace qb
