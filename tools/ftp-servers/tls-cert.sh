# Shared by the TLS servers: a self-signed certificate for localhost,
# 127.0.0.1 and ::1 in the state folder ($state/cert.pem, $state/key.pem),
# the certificate's path in $state/cert and its SHA-256 in $state/fingerprint.
make_certificate() {
  local state=$1
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=localhost" \
    -addext "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1" \
    -keyout "$state/key.pem" -out "$state/cert.pem" 2>/dev/null
  chmod 600 "$state/key.pem"
  echo "$state/cert.pem" > "$state/cert"
  openssl x509 -in "$state/cert.pem" -noout -fingerprint -sha256 | sed 's/^.*=//' > "$state/fingerprint"
}
