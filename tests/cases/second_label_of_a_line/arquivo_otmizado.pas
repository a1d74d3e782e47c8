label 5, 10;
x := a + b;
5: 10: y := a + b;
x := 0;
a := 7;
if a < 9 then goto 10;
