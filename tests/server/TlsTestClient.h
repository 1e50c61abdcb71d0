// TlsTestClient: one HTTPS request for the server tests, over OpenSSL, trusting only the given
// certificate and checking that it names the host: what a player's client checks of the proxy in
// front of the board. The answer is read to the end of the connection (Connection: close).
#pragma once

#include "HttpTestClient.h"

#include <memory>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <string>

class TlsTestClient {
public:
    TlsTestClient(int port, std::string host, const std::string& trustedCertificate)
        : port_(port), host_(std::move(host)),
          context_(SSL_CTX_new(TLS_client_method()), SSL_CTX_free) {
        SSL_CTX_set_verify(context_.get(), SSL_VERIFY_PEER, nullptr);
        SSL_CTX_load_verify_locations(context_.get(), trustedCertificate.c_str(), nullptr);
    }

    // The answer, or none when the connection or the certificate check fails.
    HttpAnswer request(const std::string& method, const std::string& path,
                       const std::string& body = "") {
        HttpTestClient tcp(port_);
        if (!tcp.connect()) {
            return {};
        }
        std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context_.get()), SSL_free);
        SSL_set_fd(ssl.get(), tcp.descriptor());
        // SSL_set_tlsext_host_name, without the macro's C cast.
        SSL_ctrl(ssl.get(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                 const_cast<char*>(host_.c_str()));
        SSL_set1_host(ssl.get(), host_.c_str());
        if (SSL_connect(ssl.get()) != 1) {
            failure_ = ERR_error_string(ERR_get_error(), nullptr);
            return {};
        }
        std::string text =
            method + " " + path + " HTTP/1.1\r\nHost: " + host_ + "\r\nConnection: close\r\n";
        if (method == "POST") {
            text +=
                "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n";
        }
        text += "\r\n" + body;
        if (SSL_write(ssl.get(), text.data(), static_cast<int>(text.size())) <= 0) {
            return {};
        }
        std::string received;
        char buffer[16384];
        for (int n; (n = SSL_read(ssl.get(), buffer, sizeof buffer)) > 0;) {
            received.append(buffer, static_cast<std::size_t>(n));
        }
        return HttpTestClient::parse(received);
    }
    const std::string& failure() const { return failure_; }

private:
    int port_;
    std::string host_;
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_;
    std::string failure_;
};
