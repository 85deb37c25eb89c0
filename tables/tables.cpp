// Anchor of the table libraries; the tables themselves stand in shipped/ and test/.
