# fish completion for charpic-cli: its options, and nothing for the text (which is no file).
#
# One "complete" line per option; an option added to charpic-cli gets a line of its own here
# (-x for one that takes a value, which fish then does not complete as a file).

complete -c charpic-cli -f
complete -c charpic-cli -s c -l chars -x -d 'Display characters of an inked pixel (default Ruvo)'
complete -c charpic-cli -s v -l vertical -d 'Vertical picture: one 12-line block per character'
complete -c charpic-cli -s w -l width -x -a '0\t"no limit" 80\t"columns"' -d 'No output line wider than N terminal columns (0: no limit)'
complete -c charpic-cli -s t -l terminal -d 'No output line wider than the terminal'
complete -c charpic-cli -l blank -x -d 'A white cell, as wide as the display characters'
complete -c charpic-cli -l format -x -a 'text\t"text picture (default)" html\t"HTML page"' -d 'Write text or an HTML page'
complete -c charpic-cli -l fragment -d 'Write HTML <pre> elements only, to paste into a page'
complete -c charpic-cli -l trim -d 'Leave out the blank margins of every picture'
complete -c charpic-cli -l panel-width -x -d 'Draw on a raster this many pixels wide'
complete -c charpic-cli -l font -x -a '(fc-list : family 2>/dev/null | string split -f1 , | sort -u; __fish_complete_path (commandline -ct))' -d 'Draw in a font of the desktop (family or file)'
complete -c charpic-cli -l size -x -a '12 16 24 32' -d 'The desktop font\'s em in pixels (6 to 256)'
complete -c charpic-cli -l exact -d 'Write the bytes the window appends'
complete -c charpic-cli -l gbk -d 'Write code page 936 (GBK) instead of UTF-8'
complete -c charpic-cli -s h -l help -d 'Show the help and exit'
complete -c charpic-cli -s V -l version -d 'Show the version and exit'
