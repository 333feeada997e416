// Stands between libssh and the user's ssh-agent for one login, so that the
// key the user chose is offered first: an agent holding many keys would
// otherwise use up the server's tries ("Too many authentication failures")
// before it reaches the right one. The identity list is answered with the
// chosen key moved to the front; every other request and reply passes
// unchanged. Owned by the session's login; one thread of its own relays.
#pragma once
#include <string>
#include <string_view>
#include <thread>

namespace agentorder {

// The identity list of an agent's answer (SSH_AGENT_IDENTITIES_ANSWER, the
// type byte included) with the key `blob` first; the answer unchanged when
// it is malformed or does not hold the key.
std::string PutFirst(std::string_view answer, std::string_view blob);

} // namespace agentorder

class AgentOrder {
public:
    // `agentSocket`: SSH_AUTH_SOCK; `blob`: the chosen public key, as the
    // agent protocol carries it.
    AgentOrder(const std::string& agentSocket, std::string blob);
    ~AgentOrder();
    AgentOrder(const AgentOrder&) = delete;
    AgentOrder& operator=(const AgentOrder&) = delete;

    // The socket libssh talks to instead of the agent; -1 when the agent
    // could not be reached. libssh closes it with its session.
    int TakeClientSocket();

private:
    void Relay();

    std::string blob_;
    int client_ = -1; // libssh's end
    int inner_ = -1;  // ours
    int agent_ = -1;
    std::thread thread_;
};
