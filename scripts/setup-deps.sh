#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the client need.
# Idempotent: does nothing when all are present; works as root or through sudo.
set -euo pipefail

packages=(
  cmake g++ make pkg-config ccache clang-format clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libimgui-dev libsdl2-dev libfreetype-dev libfontconfig-dev libgl-dev libegl-dev
  libgl1-mesa-dri libdecor-0-plugin-1-cairo
  fonts-dejavu-core fonts-noto-core fonts-noto-mono fonts-wqy-microhei
  libgrpc++-dev protobuf-compiler-grpc libprotobuf-dev protobuf-compiler libssl-dev openssl
  libcpp-httplib-dev nlohmann-json3-dev
  xvfb xauth x11-utils imagemagick xdotool xclip curl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}" >&2
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
