x=a-a
y=-a 
writeln(x, y)
z= y
