program p;
begin
  x := a + b;
  y :=  x;
  b := 1;
  z := a + b;
  w :=  z;
  writeln(x, y, z, w)
end.
