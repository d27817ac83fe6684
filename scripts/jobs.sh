# How many jobs the scripts run at once. Sourced by them. CMake's own settings come first:
# build_jobs gives CMAKE_BUILD_PARALLEL_LEVEL, test_jobs CTEST_PARALLEL_LEVEL; unset or empty,
# every core (nproc), or at most the number given as the argument.

# parallel_level VARIABLE [MAX]
parallel_level() {
  local value=${!1:-} cores
  if [ -n "$value" ]; then
    if ! [[ $value =~ ^[1-9][0-9]*$ ]]; then
      echo "$(basename "$0"): $1 is \"$value\", not a number of jobs" >&2
      return 1
    fi
    echo "$value"
    return 0
  fi
  cores=$(nproc)
  if [ -n "${2:-}" ] && ((cores > $2)); then cores=$2; fi
  echo "$cores"
}

build_jobs() { parallel_level CMAKE_BUILD_PARALLEL_LEVEL "$@"; }
test_jobs() { parallel_level CTEST_PARALLEL_LEVEL "$@"; }
