-- The script luascript_demo runs after its greeting line, in the same
-- machine, after the script bindings were bound into it.
print('test.lua: running')

-- Plain Lua: a table, a loop and a closure.
local squares = {}
for i = 1, 5 do
    squares[#squares + 1] = i * i
end
print('test.lua: squares ' .. table.concat(squares, ' '))

local function counter()
    local n = 0
    return function() n = n + 1; return n end
end
local next = counter()
next(); next()
print('test.lua: counter ' .. next())

-- The engine's own classes, bound into the machine's "ruzo" table.
local a = ruzo.Vector3(1, 2, 3)
local b = ruzo.Vector3(4, 5, 6)
local c = a + b
print(string.format('test.lua: (1,2,3) + (4,5,6) = (%g,%g,%g)', c.x, c.y, c.z))
print(string.format('test.lua: (1,2,3) . (4,5,6) = %g', a:dotProduct(b)))
local n = a:crossProduct(b)
print(string.format('test.lua: (1,2,3) x (4,5,6) = (%g,%g,%g)', n.x, n.y, n.z))
print(string.format('test.lua: |(3,4,0)| = %g', ruzo.Vector3(3, 4, 0):length()))
ruzo.log_information('test.lua: done')
