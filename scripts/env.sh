# Sourced by the other scripts: the settings every build here shares.

# clang by default (the sanitizer build then also makes the fuzz targets from
# the same objects); CXX=g++ scripts/test builds the tests with g++ instead.
export CC=${CC:-clang} CXX=${CXX:-clang++}
if [ "${CXX##*/}" = "g++" ] && [ "$CC" = clang ]; then export CC=gcc; fi

# The compiler cache lives in the user's cache folder, never in the checkout;
# paths are taken relative to the checkout so clones elsewhere share entries.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Files compiled from a precompiled header are cached too (the header's own time stamps and macros do not count).
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

# Temporary files of tests and fuzz runs on memory-backed storage when there is some.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# How many jobs the builds, the tests and the fuzz runs start at once: TANDREL_JOBS,
# every core by default (set it lower on a machine others share).
export TANDREL_JOBS=${TANDREL_JOBS:-$(nproc)}

# The sanitizer build's folder, one per compiler.
tandrel_build_dir() {
  case "${CXX##*/}" in
    g++*) echo build/asan-gcc ;;
    *) echo build/asan ;;
  esac
}

# Configures and builds the sanitizer tree: engine, tests, fuzz targets (clang) and benchmarks.
tandrel_build() {
  local build
  build=$(tandrel_build_dir)
  cmake -S . -B "$build" -G Ninja -DTANDREL_SANITIZE=ON -DTANDREL_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$TANDREL_JOBS"
}
