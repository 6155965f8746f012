// The part of HttpClient both platforms share: handing finished requests to their handlers.
#include "engine/HttpClient.h"

namespace engine {

void HttpClient::deliver(Finished finished, std::map<std::uint64_t, Handler>& handlers) {
    for (auto& [id, response] : finished) {
        auto it = handlers.find(id);
        if (it == handlers.end()) continue;  // abandoned
        Handler handler = std::move(it->second);
        handlers.erase(it);
        --m_pending;
        if (handler) handler(response);
    }
}

}  // namespace engine
