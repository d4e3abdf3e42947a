#!/usr/bin/env bash
# Builds the third-party libraries of the Windows programs as static MinGW-w64 libraries from Debian's
# own source packages (pinned and checksum-checked in pins), into a cache folder outside the clone.
# Prints that folder on standard output; a second run with the same pins and script does nothing.
#   packaging/windows/deps.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
host=x86_64-w64-mingw32
jobs=2

key=$(cat "$here/pins" "$here/deps.sh" "$here/mingw.cmake" | sha256sum | cut -c1-16)
prefix=${XDG_CACHE_HOME:-$HOME/.cache}/zemrik/mingw-$key
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

say() { echo "deps: $*" >&2; }
fail() {
    echo "deps: $*" >&2
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/zemrik-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"

# --- Sources ---------------------------------------------------------------------------------------
# apt with a state of its own: the machine's Debian archives (from its own sources lists) as deb-src
# entries that live only in this run's folder, so the system's apt configuration is never touched
# and no root is needed. apt checks the archive's signed Release files; we check the .dsc against
# the pinned checksum and every file against the .dsc.
apt_root=$work/apt
mkdir -p "$apt_root/parts" "$apt_root/lists/partial" "$apt_root/cache/archives/partial" "$work/src"
for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /URIs:[^\n]*debian\.org/ && /Types:[^\n]*deb/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$list"
done >"$apt_root/parts/zemrik-src.sources"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] || continue
    sed -n 's/^deb \(.*debian\.org.*\)$/deb-src \1/p' "$list"
done >"$apt_root/parts/zemrik-src.list"
[ -s "$apt_root/parts/zemrik-src.sources" ] || [ -s "$apt_root/parts/zemrik-src.list" ] ||
    fail "no Debian archive in /etc/apt/sources.list* to fetch source packages from"
apt=(apt-get -qq -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_root/parts"
     -o Dir::State::Lists="$apt_root/lists" -o Dir::Cache="$apt_root/cache" -o Debug::NoLocking=1
     -o APT::Sandbox::User="$(id -un)")
say "reading the source package lists"
"${apt[@]}" update >&2 || fail "apt-get update of the deb-src lists failed"

# dsc_files DSC: "sha256 name" for each file the .dsc lists.
dsc_files() {
    awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print $1, $3 }' "$1"
}

# fetch PACKAGE VERSION SHA256: downloads the source package, checks it, unpacks it with Debian's
# patches applied into $work/PACKAGE.
fetch() {
    local package=$1 version=$2 sum=$3
    local plain=${version#*:}
    local dsc="$work/src/${package}_${plain}.dsc"
    say "fetching $package $version"
    # Upstream signature files (.asc) are not needed to build and some mirrors lack them, so a
    # failed download is judged by the files checked below, not by apt's status.
    (cd "$work/src" && "${apt[@]}" source --download-only "$package=$version" >&2) || true
    [ -f "$dsc" ] || fail "$package $version: the archive has no such source package (update pins)"
    echo "$sum  $dsc" | sha256sum --quiet -c - >&2 || fail "$package $version: the .dsc does not match its pinned checksum"
    local file_sum name orig="" debian=""
    while read -r file_sum name; do
        case "$name" in *.asc) continue ;; esac
        echo "$file_sum  $work/src/$name" | sha256sum --quiet -c - >&2 || fail "$name: checksum differs from the .dsc"
        case "$name" in
            *.orig.tar.*) orig=$name ;;
            *.debian.tar.*) debian=$name ;;
        esac
    done < <(dsc_files "$dsc")
    [ -n "$orig" ] && [ -n "$debian" ] || fail "$package: expected an upstream and a Debian tarball"
    local dir="$work/$package"
    mkdir -p "$dir"
    tar -xf "$work/src/$orig" -C "$dir" --strip-components=1
    tar -xf "$work/src/$debian" -C "$dir"
    if [ -f "$dir/debian/patches/series" ]; then
        local patch level
        while read -r patch level; do
            case "$patch" in '' | '#'*) continue ;; esac
            patch -d "$dir" -s -N "${level:--p1}" <"$dir/debian/patches/$patch" >&2 ||
                fail "$package: patch $patch does not apply"
        done <"$dir/debian/patches/series"
    fi
}

while read -r package version sum; do
    case "$package" in '' | '#'*) continue ;; esac
    fetch "$package" "$version" "$sum"
done <"$here/pins"

# --- Builds ----------------------------------------------------------------------------------------
# No path of this machine's temporary folders may end up inside the programs (assert texts,
# __FILE__ in log messages).
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib
export CFLAGS="-O2 -ffile-prefix-map=$work=deps -fmacro-prefix-map=$work=deps"
export CXXFLAGS=$CFLAGS
export ZEMRIK_MINGW_PREFIX=$prefix
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
cmake_build() {
    local package=$1
    shift
    say "building $package"
    cmake -S "$work/$package" -B "$work/$package/build-mingw" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$here/mingw.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$package.log" 2>&1 ||
        { tail -30 "$work/$package.log" >&2; fail "$package: configure failed"; }
    cmake --build "$work/$package/build-mingw" -j "$jobs" >>"$work/$package.log" 2>&1 &&
        cmake --install "$work/$package/build-mingw" >>"$work/$package.log" 2>&1 ||
        { tail -30 "$work/$package.log" >&2; fail "$package: build failed"; }
}
configure_build() {
    local package=$1
    shift
    say "building $package"
    (cd "$work/$package" && ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static "$@" &&
        make -j "$jobs" && make install) >"$work/$package.log" 2>&1 ||
        { tail -30 "$work/$package.log" >&2; fail "$package: build failed"; }
}

say "building zlib"
(cd "$work/zlib" && CHOST=$host ./configure --static --prefix="$prefix" && make -j "$jobs" libz.a &&
    make install) >"$work/zlib.log" 2>&1 || { tail -30 "$work/zlib.log" >&2; fail "zlib: build failed"; }

cmake_build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
# The same decoder family as Debian's amd64 build, so the music decodes alike.
configure_build mpg123 --with-cpu=x86-64 --disable-components --enable-libmpg123
cmake_build libsoxr -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DWITH_OPENMP=OFF -DWITH_LSR_BINDINGS=OFF
# soxr writes its pkg-config file only for shared builds.
cat >"$prefix/lib/pkgconfig/soxr.pc" <<EOF
prefix=$prefix
Name: soxr
Description: High quality, one-dimensional sample-rate conversion library
Version: 0.1.3
Libs: -L\${prefix}/lib -lsoxr
Cflags: -I\${prefix}/include
EOF
# WAV, AIFF, AU and the other built-in formats; the external codecs (FLAC, Vorbis, Opus, MP3) would
# each be another library to build for an import that rarely needs them.
cmake_build libsndfile -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_REGTEST=OFF \
    -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF
configure_build lame --disable-frontend --disable-gtktest --disable-decoder
# Only what the show uses: a window, its events, audio, timers and threads.
cmake_build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL_HAPTIC=OFF -DSDL_JOYSTICK=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF

# stb is header-only: Debian's own headers (libstb-dev) serve every target.
cat >"$prefix/lib/pkgconfig/stb.pc" <<EOF
Name: stb
Description: single-file image and audio libraries (headers from libstb-dev)
Version: 0
Cflags: -I/usr/include/stb
EOF

touch "$prefix/.complete"
say "libraries ready in $prefix"
echo "$prefix"
