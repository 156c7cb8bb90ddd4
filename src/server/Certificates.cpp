/*
 * Builds X.509 certificates with OpenSSL and stores them as PEM files. Issuing first turns the
 * names and addresses into one subjectAltName string, then loads the CA pair from the folder or
 * creates it, and finally makes a fresh server key and certificate signed by that CA. Both kinds
 * of certificate start from the same unsigned skeleton, get their extensions, and are signed last,
 * because the signature covers everything before it. OpenSSL objects and files sit in owning
 * pointers, so an early return releases them. The fingerprint routine stands apart and works on a
 * certificate from elsewhere too.
 */
#include "server/Certificates.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <boost/asio/ip/address.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace server {

namespace {

// One deleter with an overload per handle type. unique_ptr does not call it for a null pointer, so
// fclose is not reached when a file failed to open.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(FILE* p) const { std::fclose(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;
using File = std::unique_ptr<FILE, Free>;

// Builds one extension from OpenSSL's configuration syntax. The context supplies what the value
// refers to: "hash" is computed from the public key of `cert`, and "keyid" is copied from the
// subject key identifier of `issuer`. So the key must already be set in `cert`, and the CA must
// have its own identifier before it issues anything.
bool AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) return false;
    // X509_add_ext stores a copy, so the extension is freed here whether or not adding it worked.
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for `key` named `commonName`, valid `days` from now, with a random serial; signed
// later, once its extensions are in.
Cert NewCertificate(EVP_PKEY* key, const std::string& commonName, long days) {
    Cert cert(X509_new());
    if (!cert) return nullptr;
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7f;  // a positive serial
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    bool ok = bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // This name belongs to the certificate and is edited in place; it must not be freed.
    X509_NAME* name = X509_get_subject_name(cert.get());
    // Version numbers count from zero: 2 means X.509 v3, the version that allows extensions. The
    // lifetime is passed in seconds, so 825 days become 71,280,000.
    ok = ok && X509_set_version(cert.get(), 2) &&
         X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) &&  // a device clock a little behind
         X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 86400) && X509_set_pubkey(cert.get(), key) &&
         X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    return ok ? std::move(cert) : nullptr;
}

// Writes the certificate when `cert` is given, otherwise the private key, which goes out without a
// passphrase. An existing file is overwritten.
bool WritePem(const std::string& path, bool secret, X509* cert, EVP_PKEY* key) {
    // Keys are made unreadable to others before anything is written into them.
    mode_t old = umask(secret ? 077 : 022);
    // fopen asks for mode 0666, so a mask of 077 creates the file as 0600. The mask belongs to the
    // whole process and is therefore put back right after the open.
    File f(std::fopen(path.c_str(), "w"));
    umask(old);
    if (!f) return false;
    // The mask acts only when a file is created; a key file left from an earlier issue keeps its
    // old mode until this call.
    if (secret) chmod(path.c_str(), 0600);
    return cert ? PEM_write_X509(f.get(), cert) == 1
                : PEM_write_PrivateKey(f.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

// Null stands for both a missing file and one that holds no readable key; ReadCert does the same
// for certificates.
Key ReadKey(const std::string& path) {
    File f(std::fopen(path.c_str(), "r"));
    return Key(f ? PEM_read_PrivateKey(f.get(), nullptr, nullptr, nullptr) : nullptr);
}

Cert ReadCert(const std::string& path) {
    File f(std::fopen(path.c_str(), "r"));
    return Cert(f ? PEM_read_X509(f.get(), nullptr, nullptr, nullptr) : nullptr);
}

}  // namespace

bool IssueCertificate(const std::string& dir, const std::vector<std::string>& names,
                      const std::vector<std::string>& addresses, IssuedCertificate& out, std::string& error) {
    if (names.empty() && addresses.empty()) {
        error = "give at least one --name or --ip the devices reach the server by";
        return false;
    }
    std::string alt;
    for (const auto& n : names) {
        // The name is pasted into a comma-separated list, where a comma or colon would start or
        // change an entry, so only letters, digits, dots and hyphens pass. Wildcards are refused
        // as well. 253 is the longest DNS name in text form.
        bool ok = !n.empty() && n.size() <= 253 &&
                  n.find_first_not_of(
                      "abcdefghijklmnopqrstuvwxyz"
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") == std::string::npos;
        if (!ok) {
            error = "not a host name: " + n;
            return false;
        }
        alt += (alt.empty() ? "DNS:" : ",DNS:") + n;
    }
    for (const auto& a : addresses) {
        boost::system::error_code ec;
        auto ip = boost::asio::ip::make_address(a, ec);
        if (ec) {
            error = "not an IP address: " + a;
            return false;
        }
        alt += (alt.empty() ? "IP:" : ",IP:") + ip.to_string();
    }
    std::error_code fec;
    std::filesystem::create_directories(dir, fec);
    if (fec) {
        error = "cannot make " + dir + ": " + fec.message();
        return false;
    }
    out.caCert = dir + "/ca.crt";
    out.caKey = dir + "/ca.key";
    out.serverCert = dir + "/server.crt";
    out.serverKey = dir + "/server.key";

    Key caKey;
    Cert ca;
    // Finding either file is enough to take the reuse path. A half-present or mismatched pair is
    // then an error rather than a reason to make a new CA, which the devices would not trust.
    if (std::filesystem::exists(out.caKey) || std::filesystem::exists(out.caCert)) {
        caKey = ReadKey(out.caKey);
        ca = ReadCert(out.caCert);
        if (!caKey || !ca || X509_check_private_key(ca.get(), caKey.get()) != 1) {
            error = "the CA in " + dir + " cannot be read, or its key is not the certificate's";
            return false;
        }
    } else {
        caKey = Key(EVP_EC_gen("P-256"));
        ca = caKey ? NewCertificate(caKey.get(), "Flashcards class server CA", 3650) : nullptr;
        // The CA signs itself, so its issuer is its own subject. pathlen:0 lets it sign server
        // certificates but no further CA. The chain stops at the first failure, so nothing is
        // written unless signing succeeded; X509_sign returns the signature's size, hence the test
        // for more than zero.
        bool ok = ca && X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get())) &&
                  AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
                  AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign") &&
                  AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash") &&
                  X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0 &&
                  WritePem(out.caKey, true, nullptr, caKey.get()) &&
                  WritePem(out.caCert, false, ca.get(), nullptr);
        if (!ok) {
            error = "cannot make the CA in " + dir;
            return false;
        }
    }
    // The server key is new on each call, even when the CA is reused, so the fingerprint changes
    // with each issue.
    Key key(EVP_EC_gen("P-256"));
    Cert cert =
        key ? NewCertificate(key.get(), names.empty() ? addresses.front() : names.front(), 825) : nullptr;
    bool ok = cert && X509_set_issuer_name(cert.get(), X509_get_subject_name(ca.get())) &&
              AddExtension(cert.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE") &&
              AddExtension(cert.get(), ca.get(), NID_key_usage, "critical,digitalSignature") &&
              AddExtension(cert.get(), ca.get(), NID_ext_key_usage, "serverAuth") &&
              AddExtension(cert.get(), ca.get(), NID_subject_alt_name, alt) &&
              AddExtension(cert.get(), ca.get(), NID_subject_key_identifier, "hash") &&
              AddExtension(cert.get(), ca.get(), NID_authority_key_identifier, "keyid") &&
              X509_sign(cert.get(), caKey.get(), EVP_sha256()) > 0 &&
              WritePem(out.serverKey, true, nullptr, key.get()) &&
              WritePem(out.serverCert, false, cert.get(), nullptr);
    if (!ok) {
        error = "cannot make the server certificate in " + dir;
        return false;
    }
    out.sha256 = CertificateFingerprint(cert.get());
    return true;
}

// A SHA-256 digest is 32 bytes, which gives 32 pairs and 31 colons, 95 characters in all.
std::string CertificateFingerprint(X509* cert) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!cert || X509_digest(cert, EVP_sha256(), md, &n) != 1) return {};
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        // Room for two digits, a colon and the terminating zero.
        char b[4];
        std::snprintf(b, sizeof b, i + 1 < n ? "%02X:" : "%02X", md[i]);
        out += b;
    }
    return out;
}

}  // namespace server
