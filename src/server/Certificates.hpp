#pragma once
// A certificate for a server that has no school CA behind it: a small CA of the server's own (made once,
// kept, so that devices which trust it go on trusting re-issued certificates) and a server certificate
// it signs for the names and addresses the devices use.
#include <string>
#include <vector>

typedef struct x509_st X509;

namespace server {

/// The SHA-256 fingerprint of `cert` as devices are shown it, "AB:CD:..."; "" for none.
std::string CertificateFingerprint(X509* cert);

struct IssuedCertificate {
    std::string caCert;      // install on the devices
    std::string caKey;       // keep safe; needed only to issue again
    std::string serverCert;  // --tls-cert
    std::string serverKey;   // --tls-key
    std::string sha256;      // the server certificate's fingerprint, "AB:CD:..."
};

/// Writes ca.crt and ca.key (made if missing, else reused), server.crt and server.key into `dir`,
/// the server certificate valid 825 days for `names` (DNS) and `addresses` (IP). Keys are P-256 and
/// readable by the owner only. False with the reason in `error` (a bad address, an unwritable folder).
bool IssueCertificate(const std::string& dir, const std::vector<std::string>& names,
                      const std::vector<std::string>& addresses, IssuedCertificate& out, std::string& error);

}  // namespace server
