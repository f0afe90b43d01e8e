#pragma once

// The internet-connection state query. Nothing is sent over the network.
class NetworkState {
public:
    virtual ~NetworkState() = default;
    virtual bool isOnline() = 0;
};

// True when a non-loopback network interface is up and has an address.
class SystemNetworkState : public NetworkState {
public:
    bool isOnline() override;
};

// A state the caller sets: the seam for tests of offline behaviour.
class FixedNetworkState : public NetworkState {
public:
    explicit FixedNetworkState(bool online)
        : m_online(online)
    {
    }
    bool isOnline() override { return m_online; }
    void setOnline(bool online) { m_online = online; }

private:
    bool m_online;
};
