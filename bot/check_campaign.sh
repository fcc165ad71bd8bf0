#!/bin/sh
# The bot plays the whole campaign from a fresh save; the save must then hold every day
# unlocked and the cash of ten days won once each (10 to start, 710 earned).
# Usage: check_campaign.sh SKYPATROL [SEED]
set -u
game=$1
seed=${2:-1}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$game" --headless --bot --seed "$seed" --scene MainMenu --data-dir "$data" 2>"$data/stderr.txt"
status=$?
if [ "$status" -ne 0 ]; then
  echo "the bot exited with $status"
  tail -n 20 "$data/stderr.txt"
  exit 1
fi
cash=$(sed -n 's/.*"cash": *\([0-9-]*\).*/\1/p' "$data/prefs.json")
unlock=$(sed -n 's/.*"unlocklevel": *\([0-9-]*\).*/\1/p' "$data/prefs.json")
if [ "$cash" != 720 ] || [ "${unlock:-0}" -lt 10 ]; then
  echo "the save holds cash $cash and unlocklevel $unlock; expected 720 and at least 10"
  cat "$data/prefs.json"
  exit 1
fi
echo "campaign won: cash $cash, unlocklevel $unlock"
