#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSslCertificate>
#include <QSslKey>

#include <memory>

struct ssl_st;
struct bio_st;

// The server side of one TLS connection over memory, with OpenSSL alone: a test (or a
// fuzz target) moves the bytes between it and a client engine, and can make it do what
// a real peer would not (update keys, renegotiate, send a fatal alert). It asks for the
// client's certificate and takes any.
class MemoryTlsServer
{
public:
    // `maxVersion` is OpenSSL's TLS1_2_VERSION or TLS1_3_VERSION.
    MemoryTlsServer(const QSslCertificate &certificate, const QSslKey &key, int maxVersion);
    ~MemoryTlsServer();
    MemoryTlsServer(const MemoryTlsServer &) = delete;
    MemoryTlsServer &operator=(const MemoryTlsServer &) = delete;

    // Bytes from the client: the handshake goes on, or the records are read (and their
    // data dropped).
    void take(QByteArrayView fromClient);
    bool isConnected() const;
    // Encrypts `plain`; false when the connection cannot carry it.
    bool write(QByteArrayView plain);
    // The bytes waiting to go to the client, taken.
    QByteArray takeOutput();

    ssl_st *ssl() const { return m_ssl.get(); }

private:
    std::unique_ptr<ssl_st, void (*)(ssl_st *)> m_ssl;
    bio_st *m_incoming = nullptr; // owned by m_ssl
    bio_st *m_outgoing = nullptr; // owned by m_ssl
};
