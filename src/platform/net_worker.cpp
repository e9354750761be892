#include "platform/net_worker.h"

#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace qb {

void initNetworking() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

NetTransfer::NetTransfer() : easy_((initNetworking(), curl_easy_init())) {
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    // Signals cannot be used for time-outs from a thread that is not the main one.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    // Verbose output would print the login exchange; it stays off.
    curl_easy_setopt(easy_, CURLOPT_VERBOSE, 0L);
    // A connection kept for reuse would be closed later through socketClosed with this transfer
    // already gone; each transfer closes its own connection instead.
    curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy_, CURLOPT_SOCKOPTFUNCTION, &NetTransfer::socketMade);
    curl_easy_setopt(easy_, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETFUNCTION, &NetTransfer::socketClosed);
    curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETDATA, this);
}

int NetTransfer::socketMade(void* self, curl_socket_t socket, curlsocktype) {
    static_cast<NetTransfer*>(self)->sockets_.push_back(socket);
    return CURL_SOCKOPT_OK;
}

// Forgets a socket as it closes, so a stop never touches a number the system gave out again.
int NetTransfer::socketClosed(void* self, curl_socket_t socket) {
    auto& sockets = static_cast<NetTransfer*>(self)->sockets_;
    std::erase(sockets, socket);
    return close(socket);
}

NetTransfer::~NetTransfer() {
    curl_easy_cleanup(easy_);
}

NetWorker::NetWorker(HandOffQueue& queue)
    : queue_(queue),
      multi_((initNetworking(), curl_multi_init())),
      unfinished_(std::make_shared<std::atomic<std::size_t>>(0)),
      thread_([this] { run(); }) {}

NetWorker::~NetWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    thread_.join();
    curl_multi_cleanup(multi_);
}

void NetWorker::start(std::unique_ptr<NetTransfer> transfer) {
    ++*unfinished_;
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
}

void NetWorker::run() {
    std::map<CURL*, std::unique_ptr<NetTransfer>> running;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            for (auto& t : incoming_) {
                curl_multi_add_handle(multi_, t->easy());
                running.emplace(t->easy(), std::move(t));
            }
            incoming_.clear();
        }
        int active = 0;
        curl_multi_perform(multi_, &active);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            const auto it = running.find(msg->easy_handle);
            if (it == running.end()) continue;
            curl_multi_remove_handle(multi_, it->first);
            std::shared_ptr<NetTransfer> done(std::move(it->second));
            running.erase(it);
            const CURLcode code = msg->data.result;
            std::string error = done->errorBuffer_[0] ? std::string(done->errorBuffer_)
                                                      : std::string(curl_easy_strerror(code));
            queue_.post([done, code, error, unfinished = unfinished_] {
                done->finished(code, error);
                --*unfinished;
            });
        }
        // Sleeps until a socket is ready, a transfer's timer is due, or start()/stop wakes it.
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // Removing a transfer would otherwise say goodbye to the server and wait for its answer (SMTP
    // QUIT); with the socket shut down that ends at once.
    for (auto& [easy, transfer] : running) {
        for (curl_socket_t socket : transfer->sockets_) shutdown(socket, SHUT_RDWR);
        curl_multi_remove_handle(multi_, easy);
    }
}

}  // namespace qb
