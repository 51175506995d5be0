-- Start-up script of the GUI console: what Lua code prints goes to the
-- console's list, one line per call, as well as to standard output.
local write = io.write

function print(...)
    local parts = {}
    for i = 1, select('#', ...) do
        parts[#parts + 1] = tostring(select(i, ...))
    end
    local line = table.concat(parts, '\t')
    app.addConsoleMessage(line)
    write(line, '\n')
end

app.addConsoleMessage('Lua console: type a line of Lua and press Enter.')
