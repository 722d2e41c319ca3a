#!/bin/sh
# The check's sample tree: a script that spells the product's name (Orvel Calculator in a
# comment does not count).
echo 'Installing Orvel Calculator'
