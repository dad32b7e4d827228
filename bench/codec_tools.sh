#!/usr/bin/env bash
# Whole-process throughput and peak memory of jconvert against iconv, nkf,
# coreutils base64, sharutils and macutils; see bench/codec_tools.py.
#
# usage: bench/codec_tools.sh [-n RUNS] [-j JCONVERT] [--only REGEX] [DATA_DIR]
exec python3 "$(dirname "$0")/codec_tools.py" "$@"
