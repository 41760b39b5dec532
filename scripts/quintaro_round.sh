#!/usr/bin/env bash
# Prints a SOLTARIX_KEYS script that plays a round of QUINTARO's shooter: Space past the credits
# and the title, the developer key and three power-ups bought, fire held, the ship swept left and
# right until the given frame (default 6000).
set -euo pipefail
last=${1:-6000}
keys="3:39,4:b9,6:39,7:b9"
keys+=",50:07,51:87,52:4d,53:cd,54:4d,55:cd,56:4d,57:cd,58:39,59:b9"
keys+=",60:4b,61:cb,62:4b,63:cb,64:39,65:b9,66:4d,67:cd,68:39,69:b9,70:52"
f=72
while [ "$f" -lt "$last" ]; do
  keys+=",$f:e0+4d,$((f + 40)):e0+cd,$((f + 41)):e0+4b,$((f + 81)):e0+cb"
  f=$((f + 82))
done
echo "$keys"
